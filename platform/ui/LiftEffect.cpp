/*
 * Renders the source widget into a pixmap and paints that scaled and faded; at rest the source is
 * drawn directly, without the pixmap. The setters skip unchanged values and otherwise ask for a
 * repaint.
 */
#include "platform/ui/LiftEffect.h"

#include <QPainter>

namespace platform {

LiftEffect::LiftEffect(QObject *parent) : QGraphicsEffect(parent) {}

void LiftEffect::setScale(qreal scale)
{
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    // boundingRectFor() depends on the scale, so the cached bounds must be renewed as well;
    // opacity needs only the repaint.
    updateBoundingRect();
    update();
}

void LiftEffect::setOpacity(qreal opacity)
{
    opacity = qBound(0.0, opacity, 1.0);
    if (qFuzzyCompare(opacity, m_opacity))
        return;
    m_opacity = opacity;
    update();
}

QRectF LiftEffect::boundingRectFor(const QRectF &rect) const
{
    // A shrunken drawing stays inside the source's own rectangle.
    if (m_scale <= 1.0)
        return rect;
    // Grown about the centre, so the parent repaints the whole of the larger drawing.
    const QPointF c = rect.center();
    return QRectF(c.x() - rect.width() * m_scale / 2, c.y() - rect.height() * m_scale / 2,
                  rect.width() * m_scale, rect.height() * m_scale);
}

void LiftEffect::draw(QPainter *painter)
{
    if (isResting()) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    const QPointF c = source.center();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Multiplied, so a fade already set on the painter still counts.
    painter->setOpacity(painter->opacity() * m_opacity);
    // Applied to points in reverse order: centre to origin, scale, back again. With the centre at
    // x 50 and scale 1.2, x 100 lands on 110.
    painter->translate(c);
    painter->scale(m_scale, m_scale);
    painter->translate(-c);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

} // namespace platform
