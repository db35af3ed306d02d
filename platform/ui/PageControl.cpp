/*
 * Draws a centred row of dots, one per page. The setters store a value and ask for a repaint;
 * paintEvent works out the positions from the current size.
 */
#include "platform/ui/PageControl.h"

#include <QPainter>

namespace platform {

namespace {
constexpr int kDot = 7;
constexpr int kGap = 9;
} // namespace

PageControl::PageControl(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = qMax(0, pages);
    update();
}

void PageControl::setCurrentPage(int page)
{
    m_current = page;
    update();
}

void PageControl::paintEvent(QPaintEvent *)
{
    if (m_pages <= 1)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Three pages take 3 * 7 + 2 * 9 = 39, so in a width of 320 the first dot starts at 140.
    const int total = m_pages * kDot + (m_pages - 1) * kGap;
    int x = (width() - total) / 2;
    const int y = (height() - kDot) / 2;
    for (int i = 0; i < m_pages; ++i, x += kDot + kGap) {
        p.setBrush(i == m_current ? QColor(Qt::white) : QColor(255, 255, 255, 110));
        p.drawEllipse(x, y, kDot, kDot);
    }
}

} // namespace platform
