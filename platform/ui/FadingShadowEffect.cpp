/*
 * Multiplies one clamped opacity into the painter around the base drop shadow's drawing, so
 * picture and shadow fade together.
 */
#include "platform/ui/FadingShadowEffect.h"

#include <QPainter>

namespace platform {

FadingShadowEffect::FadingShadowEffect(QObject *parent) : QGraphicsDropShadowEffect(parent) {}

void FadingShadowEffect::setOpacity(qreal opacity)
{
    opacity = qBound(0.0, opacity, 1.0);
    if (qFuzzyCompare(opacity, m_opacity))
        return;
    m_opacity = opacity;
    update();
}

void FadingShadowEffect::draw(QPainter *painter)
{
    if (m_opacity <= 0)
        return;
    painter->save();
    // Scales the opacity already set: 0.5 on a painter at 0.5 gives 0.25.
    painter->setOpacity(painter->opacity() * m_opacity);
    QGraphicsDropShadowEffect::draw(painter);
    painter->restore();
}

} // namespace platform
