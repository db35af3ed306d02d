#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

namespace platform {

template <class T>
class SharedInstance;

// The one picture loader: downloads each picture once, decodes it once, and keeps it in
// memory and under Library/Caches/images in the application home. Callbacks run on the main
// thread; a failed download (an error, a status other than 2xx, or data that is no picture)
// answers a null image and is not kept, so the next request tries again. An address without
// a scheme answers a null image at once, without a request. Screens show pictures through
// ImageView, which puts its placeholder up first. A downloaded picture is decoded and written
// to disk on a worker thread: a list that scrolls while its pictures arrive keeps its frames.
class ImageCache : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const QImage &image)>;

    static ImageCache &sharedCache();
    // The cache if it has been made, without making it.
    static ImageCache *sharedCacheIfMade();

    // The folder the pictures are kept in on disk (Library/Caches/images).
    static QString diskFolder();

    // Answers at once from memory or disk, else after the download; requests for the same
    // address share one download. The callback is skipped once its context is gone.
    void imageWithURL(const QUrl &url, QObject *context, Done done);
    // Memory or disk only.
    QImage cachedImage(const QUrl &url);
    QString diskPath(const QUrl &url) const;
    void clearMemory();
    // Waits until the pictures already downloaded are written: whoever counts or empties the
    // folder next meets every one of them, and no write lands after the folder was emptied.
    void finishWrites();
    int downloadsStarted() const { return m_downloads; }
    // Downloads started and not yet answered.
    int pending() const { return int(m_waiting.size()); }

private:
    ImageCache();
    static SharedInstance<ImageCache> &holder();
    // Back on the main thread with a download's picture (null when it failed): kept in
    // memory, then handed to everyone who asked for it.
    void answer(const QString &key, const QImage &image);
    struct Waiter {
        QPointer<QObject> context;
        Done done;
    };
    QNetworkAccessManager *m_manager;
    QCache<QString, QImage> m_memory{64 * 1024 * 1024};
    QHash<QString, QList<Waiter>> m_waiting;
    int m_downloads = 0;
    // Decodes and disk writes. A member, so that the cache's end waits for them before its
    // object goes: a worker's answer is never posted to a destroyed cache.
    QThreadPool m_work;
};

} // namespace platform
