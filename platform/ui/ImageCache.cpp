/*
 * Looks for a picture in memory, then on disk, then downloads it. A request that has to wait is
 * queued in m_waiting under its address, and only the first one for an address starts a download.
 * The finished reply is checked on the cache's thread, decoded and written by a worker in m_work,
 * and posted back to answer(), which removes the queue entry. m_memory and m_waiting have no lock,
 * so they must be touched from the cache's thread only.
 */
#include "platform/ui/ImageCache.h"

#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstance.h"
#include "platform/net/ReplyBody.h"

#include <QCryptographicHash>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSaveFile>
#include <memory>
#include <mutex>

namespace platform {

namespace {
// Bytes, to match m_memory's 64 MiB limit: a 1000 x 1000 picture at 4 bytes a pixel costs
// 4,000,000, so 16 fit.
int cost(const QImage &img) { return qMax<int>(1, int(img.sizeInBytes())); }
} // namespace

SharedInstance<ImageCache> &ImageCache::holder()
{
    static SharedInstance<ImageCache> instance(
        [] { return SharedInstance<ImageCache>::adopt(new ImageCache()); });
    return instance;
}

ImageCache &ImageCache::sharedCache() { return holder().get(); }

ImageCache *ImageCache::sharedCacheIfMade() { return holder().peek(); }

QString ImageCache::diskFolder() { return ApplicationHome::caches() + QStringLiteral("/images"); }

ImageCache::ImageCache() : m_manager(new QNetworkAccessManager(this))
{
    // The servers are reached directly, never through a system proxy.
    m_manager->setProxy(QNetworkProxy::NoProxy);
}

QString ImageCache::diskPath(const QUrl &url) const
{
    const QByteArray key = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Md5).toHex();
    return diskFolder() + QLatin1Char('/') + QString::fromLatin1(key);
}

QImage ImageCache::cachedImage(const QUrl &url)
{
    const QString key = url.toString();
    if (QImage *img = m_memory.object(key))
        return *img;
    QImage fromDisk(diskPath(url));
    // The cache owns the copy it is given and may drop it, at once if it costs more than the
    // limit, so fromDisk itself is returned.
    if (!fromDisk.isNull())
        m_memory.insert(key, new QImage(fromDisk), cost(fromDisk));
    return fromDisk;
}

void ImageCache::clearMemory() { m_memory.clear(); }

// Covers work already handed to the pool, not downloads still under way; the answers it posted may
// still be queued afterwards.
void ImageCache::finishWrites() { m_work.waitForDone(); }

void ImageCache::imageWithURL(const QUrl &url, QObject *context, Done done)
{
    const bool fetchable = url.isValid() && !url.isEmpty() && !url.scheme().isEmpty();
    const QImage cached = fetchable ? cachedImage(url) : QImage();
    // The callback runs before this call returns, so a caller must be ready for it by then.
    if (!cached.isNull() || !fetchable) {
        if (done)
            done(cached);
        return;
    }
    const QString key = url.toString();
    // Read before operator[] below creates the entry, or every request would look already started.
    const bool started = m_waiting.contains(key);
    m_waiting[key].append({context, std::move(done)});
    if (started)
        return;
    ++m_downloads;
    QNetworkReply *reply = m_manager->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, key] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Status 0 means the reply carries no HTTP status, so error() alone decides.
        if (reply->error() != QNetworkReply::NoError || (status != 0 && (status < 200 || status >= 300))) {
            answer(key, QImage());
            return;
        }
        QByteArray data = reply->readAll();
        // A cut JPEG still decodes (grey below the cut) and would be kept on disk for good.
        if (!ReplyBody::isWhole(*reply, data.size())) {
            answer(key, QImage());
            return;
        }
        // The file is written (and synced) before the picture is answered, so whoever is
        // answered finds it on disk too.
        m_work.start([this, key, data = std::move(data), dir = diskFolder(),
                      path = diskPath(url)] {
            const QImage image = QImage::fromData(data);
            if (!image.isNull()) {
                QDir().mkpath(dir);
                QSaveFile file(path);
                if (file.open(QIODevice::WriteOnly)) {
                    file.write(data);
                    file.commit();
                }
            }
            QMetaObject::invokeMethod(this, [this, key, image] { answer(key, image); }, Qt::QueuedConnection);
        });
    });
}

void ImageCache::answer(const QString &key, const QImage &image)
{
    if (!image.isNull())
        m_memory.insert(key, new QImage(image), cost(image));
    // Taken out before the callbacks run, so one that asks for the same address again cannot alter
    // the list being walked.
    const QList<Waiter> waiters = m_waiting.take(key);
    for (const Waiter &w : waiters)
        if (w.context && w.done)
            w.done(image);
}

} // namespace platform
