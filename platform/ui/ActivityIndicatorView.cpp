/*
 * Draws a row of circles and enlarges one at a time as a timer advances m_phase. Setters resize
 * the widget at once, while colours and timer interval are taken in startAnimating(), so changes
 * to the delegate or duration show at the next start.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <QPainter>
#include <QTimer>

namespace platform {

ActivityIndicatorView::ActivityIndicatorView(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("activityIndicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Wraps to the first circle after the last: with 5 circles, 4 is followed by 0.
        m_phase = (m_phase + 1) % qMax(1, m_circles);
        update();
    });
    resizeToFit();
}

void ActivityIndicatorView::resizeToFit()
{
    // With the defaults, 5 × 2 × 10 + 4 × 5 = 120 wide and 20 high.
    resize(m_circles * 2 * m_radius + (m_circles - 1) * m_spacing, 2 * m_radius);
}

void ActivityIndicatorView::setNumberOfCircles(int n)
{
    m_circles = qMax(1, n);
    resizeToFit();
}

void ActivityIndicatorView::setRadius(int r)
{
    m_radius = r;
    resizeToFit();
}

void ActivityIndicatorView::setInternalSpacing(int s)
{
    m_spacing = s;
    resizeToFit();
}

void ActivityIndicatorView::setDelegate(ActivityIndicatorViewDelegate *delegate) { m_delegate = delegate; }

void ActivityIndicatorView::startAnimating()
{
    m_colors.clear();
    for (int i = 0; i < m_circles; ++i)
        m_colors.append(m_delegate ? m_delegate->activityIndicatorView(this, i) : QColor(Qt::gray));
    m_animating = true;
    // Cosmetic pulse only.
    m_timer->start(qMax(50, int(m_duration * 1000 / qMax(1, m_circles))));
    update();
}

void ActivityIndicatorView::stopAnimating()
{
    m_animating = false;
    // The phase is kept, so a later start goes on from the same circle.
    m_timer->stop();
    update();
}

void ActivityIndicatorView::paintEvent(QPaintEvent *)
{
    if (!m_animating)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < m_circles; ++i) {
        const double scale = i == m_phase ? 1.0 : 0.7;
        // Centres lie one diameter plus the spacing apart: by default circle 2 is at x = 10 + 2 ×
        // 25 = 60.
        const QPointF c(m_radius + i * (2 * m_radius + m_spacing), m_radius);
        // Circles added since the last start have no stored colour and are drawn grey.
        p.setBrush(m_colors.value(i, Qt::gray));
        p.drawEllipse(c, m_radius * scale, m_radius * scale);
    }
}

} // namespace platform
