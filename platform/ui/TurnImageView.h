#pragma once

#include "platform/ui/ImageView.h"

#include <QPointer>
#include <QTransform>

class QVariantAnimation;

namespace platform {

// A picture that turns about its vertical axis in perspective: the angle (radians) is kept
// as state and drawn as that turn seen from a fixed distance, so a half turn shows the
// picture edge-on midway and its back (mirrored) at π. An animated turn takes the given time.
class TurnImageView : public ImageView {
    Q_OBJECT
public:
    explicit TurnImageView(QWidget *parent = nullptr);

    double angle() const { return m_angle; }
    // The angle the current (or last) turn ends at.
    double targetAngle() const { return m_target; }
    void setAngle(double radians);
    void turnTo(double radians, int durationMs);

    // How far the eye is from the picture, in points.
    static constexpr double kEyeDistance = 500;
    // The drawing transform for a turn by the angle of a view of this size.
    static QTransform turnTransform(double radians, QSizeF size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_angle = 0;
    double m_target = 0;
    QPointer<QVariantAnimation> m_animation;
};

} // namespace platform
