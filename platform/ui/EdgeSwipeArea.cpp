#include "platform/ui/EdgeSwipeArea.h"

#include <QMouseEvent>

namespace platform {

EdgeSwipeArea::EdgeSwipeArea(Direction direction, std::function<void()> action, QWidget *parent)
    : QWidget(parent), m_direction(direction), m_action(std::move(action))
{
    setObjectName(QStringLiteral("edgeSwipeArea"));
}

void EdgeSwipeArea::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_start = event->globalPosition().toPoint();
    event->accept();
}

void EdgeSwipeArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    const int dx = event->globalPosition().toPoint().x() - m_start.x();
    const bool triggered = m_direction == Direction::Right ? dx >= kTrigger : -dx >= kTrigger;
    if (triggered && m_action)
        m_action();
    event->accept();
}

} // namespace platform
