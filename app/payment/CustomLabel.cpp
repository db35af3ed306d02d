/*
 * Draws a label's text and, when enabled, a bar across it; both setters request a repaint, and
 * each paint works the bar out afresh from the current text, font and size.
 */
#include "payment/CustomLabel.h"

#include "platform/ui/TextMetrics.h"

#include <QPainter>

namespace {
constexpr qreal kLabelBarHeight = 1.5;
}

CustomLabel::CustomLabel(QWidget *parent) : platform::Label(parent) {}

void CustomLabel::setStrikeThroughEnabled(bool on)
{
    m_strikeThroughEnabled = on;
    update();
}

void CustomLabel::setLineColor(const QColor &color)
{
    m_lineColor = color;
    update();
}

QRectF CustomLabel::strikeRect() const
{
    if (!m_strikeThroughEnabled)
        return {};
    // The huge bounds keep the text from wrapping. With a width of 100 and a text of 40, x becomes
    // 30 centred, 60 right-aligned, otherwise 0.
    const int textWidth = platform::TextMetrics::size(text(), font(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)).width();
    qreal x = 0;
    if (alignment() & Qt::AlignHCenter)
        x = (width() - textWidth) / 2.0;
    else if (alignment() & Qt::AlignRight)
        x = width() - textWidth;
    return {x, (height() - kLabelBarHeight) / 2, qreal(textWidth), kLabelBarHeight};
}

void CustomLabel::paintEvent(QPaintEvent *event)
{
    // The text is painted first so that the bar lies over it.
    platform::Label::paintEvent(event);
    const QRectF bar = strikeRect();
    if (bar.isEmpty())
        return;
    QPainter painter(this);
    painter.fillRect(bar, m_lineColor);
}
