#include "platform/ui/CapInsetsImageView.h"

#include <QPainter>
#include <qdrawutil.h>

namespace platform {

CapInsetsImageView::CapInsetsImageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CapInsetsImageView::setImage(const QPixmap &image, const QMargins &capInsets)
{
    m_image = image;
    m_insets = capInsets;
    update();
}

void CapInsetsImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    // Insets larger than the picture or the view would fold the corners over each other.
    QMargins m = m_insets;
    const QSize pic = m_image.size() / m_image.devicePixelRatio();
    if (m.left() + m.right() > qMin(width(), pic.width()) || m.top() + m.bottom() > qMin(height(), pic.height())) {
        painter.drawPixmap(rect(), m_image);
        return;
    }
    qDrawBorderPixmap(&painter, rect(), m, m_image);
}

} // namespace platform
