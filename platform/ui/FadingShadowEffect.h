#pragma once

#include <QGraphicsDropShadowEffect>

namespace platform {

// A drop shadow that fades with its widget: the widget and its shadow drawn at one opacity,
// which can be animated. A widget takes one effect, and an effect inside another effect's
// widget is drawn while the outer one is still painting its source (Qt then warns of a
// second painter on one device and draws the inner one without a painter): a faded widget
// with a shadow needs both in one effect.
class FadingShadowEffect : public QGraphicsDropShadowEffect {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    explicit FadingShadowEffect(QObject *parent = nullptr);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_opacity = 1.0;
};

} // namespace platform
