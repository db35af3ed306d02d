#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace platform {

// What is shared: a link with a title, a text and a picture.
struct ShareContent {
    enum class MediaType { News };
    QString text;
    QString defaultText;
    QString imagePath;
    QString title;
    QString url;
    QString description;
    MediaType mediaType = MediaType::News;
};

// One place content can be shared to. It reports whether the hand-off succeeded.
class ShareTarget {
public:
    virtual ~ShareTarget() = default;
    virtual QString name() const = 0; // shown in the share sheet
    virtual void share(const ShareContent &content, std::function<void(bool ok)> done) = 0;
};

// The social sharing kit. The application registers its key and the connectors of the
// platforms it shares to; a share sheet offers every registered platform. On a desktop no
// platform's own client is present, so a share hands the content to the platform's web
// share address, opened by the address opener (the system's browser by default; tests
// put a recorder there so that nothing outside is opened). It succeeds only when the
// opener took the address; WeChat has no web share address, so sharing there fails.
class ShareKit {
public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    static ShareKit &shared();

    void registerApp(const QString &appKey);
    QString appKey() const { return m_appKey; }
    // The connectors, in the order the application registers them.
    void connectTencentWeibo(const QString &appKey, const QString &appSecret, const QString &redirectUri);
    void connectQZone(const QString &appId, const QString &appSecret);
    void connectQQ(const QString &appId);
    void connectWeChat(const QString &appId);

    // Every platform the sheet offers: Sina Weibo (built into the kit) and those connected.
    QList<std::shared_ptr<ShareTarget>> targets() const { return m_targets; }
    void addTarget(std::shared_ptr<ShareTarget> target);
    // The web share address of a platform for the content (empty when it has none).
    static QUrl webShareUrl(const QString &platform, const QString &appKey, const ShareContent &content);

    void setUrlOpener(UrlOpener opener) { m_opener = std::move(opener); }
    bool openUrl(const QUrl &url) const;

private:
    ShareKit();
    friend struct std::default_delete<ShareKit>;
    void addWebTarget(const QString &name, const QString &platform, const QString &key);

    QString m_appKey;
    QList<std::shared_ptr<ShareTarget>> m_targets;
    UrlOpener m_opener;
};

} // namespace platform
