#include "platform/ui/TurnImageView.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace platform {

TurnImageView::TurnImageView(QWidget *parent) : ImageView(parent) {}

void TurnImageView::setAngle(double radians)
{
    if (m_animation)
        m_animation->stop();
    m_angle = m_target = radians;
    update();
}

void TurnImageView::turnTo(double radians, int durationMs)
{
    if (m_animation)
        m_animation->stop();
    m_target = radians;
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(m_angle);
    animation->setEndValue(radians);
    animation->setDuration(durationMs);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_angle = v.toDouble();
        update();
    });
    connect(animation, &QVariantAnimation::finished, this, [this, radians] {
        m_angle = radians;
        update();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QTransform TurnImageView::turnTransform(double radians, QSizeF size)
{
    // A turn about the vertical axis through the middle, seen from kEyeDistance points away:
    // the nearer edge grows, the farther one shrinks, and past a quarter turn the picture
    // shows its back (mirrored).
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const QTransform turn(c, 0, -s / kEyeDistance, 0, 1, 0, 0, 0, 1);
    const QPointF mid(size.width() / 2, size.height() / 2);
    return QTransform::fromTranslate(-mid.x(), -mid.y()) * turn * QTransform::fromTranslate(mid.x(), mid.y());
}

void TurnImageView::paintEvent(QPaintEvent *)
{
    const QPixmap picture = pixmap();
    // Edge-on there is nothing to draw (and the projection has no inverse).
    if (picture.isNull() || std::abs(std::cos(m_angle)) < 1e-3)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(turnTransform(m_angle, size()));
    p.drawPixmap(rect(), picture);
}

} // namespace platform
