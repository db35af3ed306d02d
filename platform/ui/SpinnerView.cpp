/*
 * Draws twelve rounded bars around the widget's centre and turns them with a timer that runs only
 * from startAnimating to stopAnimating, which also show and hide the widget.
 */
#include "platform/ui/SpinnerView.h"

#include <QPainter>
#include <QTimer>

namespace platform {

SpinnerView::SpinnerView(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("spinner"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Cosmetic spin only; nothing waits on it.
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // A step of 30 degrees is the gap between two bars, so twelve ticks of 80 ms make one full
        // turn in 0.96 seconds.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void SpinnerView::startAnimating()
{
    m_animating = true;
    m_timer->start();
    show();
}

void SpinnerView::stopAnimating()
{
    m_animating = false;
    m_timer->stop();
    hide();
}

void SpinnerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF c = QRectF(rect()).center();
    const double r = qMin(width(), height()) / 2.0;
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.translate(c);
        p.rotate(m_angle + i * 30);
        // The alpha rises from 40 to 238 around the ring, which makes the turning visible.
        p.setBrush(QColor(128, 128, 128, 40 + i * 18));
        p.drawRoundedRect(QRectF(-1.5, -r, 3, r * 0.45), 1.5, 1.5);
        p.restore();
    }
}

} // namespace platform
