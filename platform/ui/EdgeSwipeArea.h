#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>

namespace platform {

// A thin invisible strip along an edge that turns a horizontal drag away from the edge
// into one action (swipe back, open a drawer).
class EdgeSwipeArea : public QWidget {
    Q_OBJECT
public:
    enum class Direction { Right, Left }; // the drag direction that triggers
    static constexpr int kWidth = 20;
    static constexpr int kTrigger = 50;

    EdgeSwipeArea(Direction direction, std::function<void()> action, QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Direction m_direction;
    std::function<void()> m_action;
    QPoint m_start;
    bool m_pressed = false;
};

} // namespace platform
