/*
 * Builds the list of places a share sheet can offer and turns a share into a web address passed to
 * an opener. registerApp() starts the list afresh with one built-in target and the connect calls
 * append theirs, so registerApp() has to come first. A web target's share() gets its address from
 * webShareUrl(), hands it to the shared kit's opener and reports the result through the callback.
 * An empty address means failure without the opener being called.
 */
#include "platform/kits/ShareKit.h"

#include "platform/app/SharedInstance.h"

#include <QDesktopServices>
#include <QUrlQuery>

#include <mutex>

namespace platform {

namespace {

// Shares by opening the platform's web share address.
class WebShareTarget : public ShareTarget {
public:
    WebShareTarget(QString name, QString platform, QString key)
        : m_name(std::move(name)), m_platform(std::move(platform)), m_key(std::move(key))
    {
    }
    QString name() const override { return m_name; }
    void share(const ShareContent &content, std::function<void(bool)> done) override
    {
        const QUrl url = ShareKit::webShareUrl(m_platform, m_key, content);
        const bool ok = !url.isEmpty() && ShareKit::shared().openUrl(url);
        // The callback runs before share() returns, and ok tells only that the opener accepted the
        // address, not that the user posted anything.
        if (done)
            done(ok);
    }

private:
    QString m_name;
    QString m_platform;
    QString m_key;
};

} // namespace

ShareKit &ShareKit::shared()
{
    static SharedInstance<ShareKit> instance([] { return SharedInstance<ShareKit>::adopt(new ShareKit()); });
    return instance.get();
}

ShareKit::ShareKit() : m_opener([](const QUrl &url) { return QDesktopServices::openUrl(url); }) {}

void ShareKit::registerApp(const QString &appKey)
{
    m_appKey = appKey;
    // This clears connected and custom targets too, so after a second registration the connect
    // calls have to be made again.
    m_targets.clear();
    addWebTarget(QStringLiteral("新浪微博"), QStringLiteral("sinaweibo"), appKey);
}

void ShareKit::connectTencentWeibo(const QString &appKey, const QString &, const QString &)
{
    addWebTarget(QStringLiteral("腾讯微博"), QStringLiteral("tencentweibo"), appKey);
}

void ShareKit::connectQZone(const QString &appId, const QString &)
{
    addWebTarget(QStringLiteral("QQ空间"), QStringLiteral("qzone"), appId);
}

void ShareKit::connectQQ(const QString &appId) { addWebTarget(QStringLiteral("QQ"), QStringLiteral("qq"), appId); }

void ShareKit::connectWeChat(const QString &appId)
{
    // Two entries share one id. webShareUrl() has no address for either platform string, so
    // choosing either reports false.
    addWebTarget(QStringLiteral("微信好友"), QStringLiteral("wechat"), appId);
    addWebTarget(QStringLiteral("微信朋友圈"), QStringLiteral("wechattimeline"), appId);
}

void ShareKit::addTarget(std::shared_ptr<ShareTarget> target)
{
    // A null target is ignored, so the list holds none; duplicates are kept, and connecting twice
    // lists the platform twice.
    if (target)
        m_targets.append(std::move(target));
}

void ShareKit::addWebTarget(const QString &name, const QString &platform, const QString &key)
{
    addTarget(std::make_shared<WebShareTarget>(name, platform, key));
}

QUrl ShareKit::webShareUrl(const QString &platform, const QString &appKey, const ShareContent &content)
{
    QUrl url;
    QUrlQuery q;
    if (platform == QLatin1String("sinaweibo")) {
        url = QUrl(QStringLiteral("https://service.weibo.com/share/share.php"));
        q.addQueryItem(QStringLiteral("url"), content.url);
        // Title and text travel in one field here: "Tea" and "Half price" become "Tea Half price".
        q.addQueryItem(QStringLiteral("title"), content.title + QLatin1Char(' ') + content.text);
        q.addQueryItem(QStringLiteral("appkey"), appKey);
    } else if (platform == QLatin1String("tencentweibo")) {
        url = QUrl(QStringLiteral("https://share.v.t.qq.com/index.php"));
        q.addQueryItem(QStringLiteral("c"), QStringLiteral("share"));
        q.addQueryItem(QStringLiteral("a"), QStringLiteral("index"));
        q.addQueryItem(QStringLiteral("url"), content.url);
        q.addQueryItem(QStringLiteral("title"), content.title + QLatin1Char(' ') + content.text);
        q.addQueryItem(QStringLiteral("appkey"), appKey);
    } else if (platform == QLatin1String("qzone") || platform == QLatin1String("qq")) {
        url = QUrl(platform == QLatin1String("qzone")
                       ? QStringLiteral("https://sns.qzone.qq.com/cgi-bin/qzshare/cgi_qzshare_onekey")
                       : QStringLiteral("https://connect.qq.com/widget/shareqq/index.html"));
        // These two take title, text and description in separate fields, and appKey is not used
        // for them.
        q.addQueryItem(QStringLiteral("url"), content.url);
        q.addQueryItem(QStringLiteral("title"), content.title);
        q.addQueryItem(QStringLiteral("summary"), content.text);
        q.addQueryItem(QStringLiteral("desc"), content.description);
    } else {
        return QUrl(); // WeChat shares only through its client
    }
    url.setQuery(q);
    return url;
}

// An empty opener gives false instead of the exception std::function throws when it is called
// empty.
bool ShareKit::openUrl(const QUrl &url) const { return m_opener && m_opener(url); }

} // namespace platform
