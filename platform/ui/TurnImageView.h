#pragma once

#include "platform/ui/ImageView.h"

#include <QPointer>

class QVariantAnimation;

namespace platform {

// A picture that turns about its vertical axis in perspective: the angle (radians) is kept
// as state and drawn as a horizontal scale by |cos(angle)|, so a half turn shows the
// picture edge-on midway and whole again at π. An animated turn takes the given time.
class TurnImageView : public ImageView {
    Q_OBJECT
public:
    explicit TurnImageView(QWidget *parent = nullptr);

    double angle() const { return m_angle; }
    // The angle the current (or last) turn ends at.
    double targetAngle() const { return m_target; }
    void setAngle(double radians);
    void turnTo(double radians, int durationMs);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_angle = 0;
    double m_target = 0;
    QPointer<QVariantAnimation> m_animation;
};

} // namespace platform
