#pragma once

#include <QGraphicsEffect>

namespace platform {

// Draws its widget scaled about the widget's centre and faded, as a tile lifted under the
// finger looks. Only the drawing changes: the widget keeps its geometry, so hit tests and
// layout see the tile where it stands. Both properties can be animated.
class LiftEffect : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(qreal scale READ scale WRITE setScale)
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    explicit LiftEffect(QObject *parent = nullptr);

    qreal scale() const { return m_scale; }
    void setScale(qreal scale);
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    // At scale 1 and full opacity the widget is drawn as without the effect.
    bool isResting() const { return qFuzzyCompare(m_scale, 1.0) && qFuzzyCompare(m_opacity, 1.0); }

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_scale = 1.0;
    qreal m_opacity = 1.0;
};

} // namespace platform
