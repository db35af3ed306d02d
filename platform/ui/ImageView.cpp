#include "platform/ui/ImageView.h"

#include "platform/ui/ImageCache.h"

namespace platform {

ImageView::ImageView(QWidget *parent) : QLabel(parent)
{
    setScaledContents(true);
}

void ImageView::setImage(const QPixmap &image)
{
    m_url = QUrl();
    setPixmap(image);
}

void ImageView::setImageWithURL(const QUrl &url, const QPixmap &placeholder)
{
    m_url = url;
    setPixmap(placeholder);
    ImageCache::sharedCache().imageWithURL(url, this, [this, url](const QImage &image) {
        // A cell reused for another address ignores the old answer.
        if (url != m_url)
            return;
        if (!image.isNull())
            setPixmap(QPixmap::fromImage(image));
        emit imageLoaded(!image.isNull());
    });
}

} // namespace platform
