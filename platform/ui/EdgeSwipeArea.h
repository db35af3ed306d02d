#pragma once

#include <QEvent>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

class QMouseEvent;

namespace platform {

// A thin invisible strip along an edge that turns a horizontal drag away from the edge
// into one action (swipe back, open a drawer). The strip lies over the screen's own
// controls, so it claims a touch only once the finger has moved sideways past kSlop: until
// then the press, its moves and its release go on to the widget under the strip, so a tap
// or a hold on a button at the edge does what the button shows. When the strip claims the
// touch, the widget under it gets a release outside itself (its press is called off).
class EdgeSwipeArea : public QWidget {
    Q_OBJECT
public:
    enum class Direction { Right, Left }; // the drag direction that triggers
    static constexpr int kWidth = 20;
    static constexpr int kTrigger = 50;
    static constexpr int kSlop = 10;

    EdgeSwipeArea(Direction direction, std::function<void()> action, QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The widget of this window under a global point, strips left out.
    QWidget *widgetBeneath(QPoint global) const;
    // Hands an event on to the widget under the strip while the touch is not claimed.
    void pass(QEvent::Type type, const QMouseEvent *event, QPoint global);
    // Claims the touch once it has gone sideways far enough.
    void claimIfSwiping(QPoint global);

    Direction m_direction;
    std::function<void()> m_action;
    QPoint m_start;
    bool m_pressed = false;
    bool m_claimed = false;
    QPointer<QWidget> m_beneath;
};

} // namespace platform
