#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

namespace platform {

// The one picture loader: downloads each picture once, decodes it once, and keeps it in
// memory and under Library/Caches/images in the application home. Callbacks run on the main
// thread; a failed download (an error, a status other than 2xx, or data that is no picture)
// answers a null image and is not kept, so the next request tries again. An address without
// a scheme answers a null image at once, without a request. Screens show pictures through
// ImageView, which puts its placeholder up first.
class ImageCache : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const QImage &image)>;

    static ImageCache &sharedCache();

    // Answers at once from memory or disk, else after the download; requests for the same
    // address share one download. The callback is skipped once its context is gone.
    void imageWithURL(const QUrl &url, QObject *context, Done done);
    // Memory or disk only.
    QImage cachedImage(const QUrl &url);
    QString diskPath(const QUrl &url) const;
    void clearMemory();
    int downloadsStarted() const { return m_downloads; }
    // Downloads started and not yet answered.
    int pending() const { return int(m_waiting.size()); }

private:
    ImageCache();
    struct Waiter {
        QPointer<QObject> context;
        Done done;
    };
    QNetworkAccessManager *m_manager;
    QCache<QString, QImage> m_memory{64 * 1024 * 1024};
    QHash<QString, QList<Waiter>> m_waiting;
    int m_downloads = 0;
};

} // namespace platform
