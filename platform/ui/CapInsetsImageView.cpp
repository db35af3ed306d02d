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

namespace {

// Two caps that do not fit a length both shrink in proportion, so they meet without folding.
std::pair<int, int> fitted(int first, int second, int length)
{
    const int both = first + second;
    if (both <= length || both <= 0)
        return {first, second};
    const int a = int(qint64(first) * length / both);
    return {a, length - a};
}

} // namespace

QMargins CapInsetsImageView::drawnInsets(const QMargins &insets, const QSize &frame)
{
    const auto [left, right] = fitted(qMax(0, insets.left()), qMax(0, insets.right()), frame.width());
    const auto [top, bottom] = fitted(qMax(0, insets.top()), qMax(0, insets.bottom()), frame.height());
    return QMargins(left, top, right, bottom);
}

void CapInsetsImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The caps are taken from the picture (within its size) and drawn at their size, or
    // scaled down in proportion where the view is smaller than they are: a bubble of any
    // size keeps its corners, its edges and its tail together.
    const QSize pic = m_image.size() / m_image.devicePixelRatio();
    const QMargins source = drawnInsets(m_insets, pic);
    qDrawBorderPixmap(&painter, rect(), drawnInsets(source, size()), m_image, m_image.rect(), source);
}

} // namespace platform
