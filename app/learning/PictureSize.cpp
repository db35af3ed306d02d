/*
 * Answers from the image cache at once when it can, and otherwise starts a fetch and returns the
 * placeholder width. Failed addresses are remembered for the life of the process.
 */
#include "learning/PictureSize.h"

#include "platform/ui/ImageCache.h"

#include <QImage>
#include <QSet>
#include <QUrl>

namespace {
// Addresses that gave no picture: not fetched again.
QSet<QString> &failedAddresses()
{
    static QSet<QString> failed;
    return failed;
}
} // namespace

int PictureSize::widthAtHeight(const QString &address, int height, QObject *context, std::function<void()> arrived)
{
    const QUrl url(address);
    auto &cache = platform::ImageCache::sharedCache();
    const QImage known = cache.cachedImage(url);
    // Multiplying in 64 bits keeps large pictures from overflowing. A picture of 300 by 200 at
    // height 120 gives 180.
    if (!known.isNull() && known.height() > 0)
        return int(qint64(known.width()) * height / known.height());
    if (failedAddresses().contains(address))
        return kUnknownWidth;
    cache.imageWithURL(url, context, [address, arrived = std::move(arrived)](const QImage &image) {
        // A failure is recorded without running the callback, so the view keeps the placeholder
        // width and a later layout starts no new fetch.
        if (image.isNull()) {
            failedAddresses().insert(address);
            return;
        }
        if (arrived)
            arrived();
    });
    return kUnknownWidth;
}
