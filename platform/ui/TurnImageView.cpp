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

void TurnImageView::paintEvent(QPaintEvent *)
{
    const QPixmap picture = pixmap();
    if (picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = std::abs(std::cos(m_angle));
    const int w = int(std::lround(width() * scale));
    p.drawPixmap(QRect((width() - w) / 2, 0, w, height()), picture);
}

} // namespace platform
