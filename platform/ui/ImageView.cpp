/*
 * Leaves plain stretched pictures to QLabel and paints by itself only for rounded corners or
 * aspect fit. m_url holds the address last asked for, and a download's answer counts only while it
 * still matches.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/ImageCache.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {

ImageView::ImageView(QWidget *parent) : QLabel(parent)
{
    setScaledContents(true);
}

void ImageView::setImage(const QPixmap &image)
{
    // Disowns a download still under way, which would otherwise replace this picture.
    m_url = QUrl();
    setPixmap(image);
}

void ImageView::setCornerRadius(qreal radius)
{
    m_cornerRadius = qMax<qreal>(0, radius);
    update();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    update();
}

void ImageView::paintEvent(QPaintEvent *event)
{
    const QPixmap picture = pixmap();
    const bool plain = m_cornerRadius <= 0 && m_contentMode == ContentMode::ScaleToFill;
    if (plain || picture.isNull() || !hasScaledContents()) {
        QLabel::paintEvent(event);
        return;
    }
    QRectF target(contentsRect());
    if (m_contentMode == ContentMode::ScaleAspectFit) {
        // A 200 x 100 picture in a 100 x 100 view becomes 100 x 50, placed at y = 25.
        const QSizeF fitted = picture.deviceIndependentSize().scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(target, m_cornerRadius, m_cornerRadius);
        p.setClipPath(clip);
    }
    p.drawPixmap(target, picture, picture.rect());
}

void ImageView::setImageWithURL(const QUrl &url, const QPixmap &placeholder)
{
    // Address and placeholder go in before the request: a cached picture is answered inside the
    // call, where an old m_url would reject it and a later placeholder would cover it.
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
