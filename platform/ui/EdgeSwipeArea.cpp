/*
 * Sits over other widgets and decides for each touch whether it is a swipe. A press finds the
 * widget beneath and is forwarded to it, as are moves and the release, until claimIfSwiping takes
 * the touch over. From then on m_beneath is null, and only the release decides whether the action
 * runs.
 */
#include "platform/ui/EdgeSwipeArea.h"

#include <QApplication>
#include <QMouseEvent>
#include <cstdlib>

namespace platform {

EdgeSwipeArea::EdgeSwipeArea(Direction direction, std::function<void()> action, QWidget *parent)
    : QWidget(parent), m_direction(direction), m_action(std::move(action))
{
    setObjectName(QStringLiteral("edgeSwipeArea"));
}

// childAt skips widgets that are transparent for mouse events, so each strip found is made
// transparent and the search repeated until something else turns up. The window itself is the
// fallback.
QWidget *EdgeSwipeArea::widgetBeneath(QPoint global) const
{
    QWidget *top = window();
    // Strips (this one and any other edge strip stacked under it) step aside for the look-up.
    QList<QPointer<EdgeSwipeArea>> hidden;
    QWidget *found = nullptr;
    for (;;) {
        found = top->childAt(top->mapFromGlobal(global));
        auto *strip = qobject_cast<EdgeSwipeArea *>(found);
        if (!strip)
            break;
        strip->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        hidden.append(strip);
    }
    for (const auto &strip : std::as_const(hidden)) {
        if (strip)
            strip->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    return found ? found : top;
}

void EdgeSwipeArea::pass(QEvent::Type type, const QMouseEvent *event, QPoint global)
{
    if (!m_beneath)
        return;
    const QPoint local = m_beneath->mapFromGlobal(global);
    QMouseEvent forwarded(type, local, global, event->button(), event->buttons(), event->modifiers());
    QApplication::sendEvent(m_beneath, &forwarded);
}

void EdgeSwipeArea::claimIfSwiping(QPoint global)
{
    if (m_claimed)
        return;
    const QPoint d = global - m_start;
    // The drag must be at least as wide as high: (12, 5) claims the touch, (12, 15) does not yet,
    // and (8, 0) is still within kSlop.
    if (std::abs(d.x()) < kSlop || std::abs(d.x()) < std::abs(d.y()))
        return;
    m_claimed = true;
    QPointer<QWidget> beneath = m_beneath;
    // Cleared before the cancelling release is sent, so nothing more is forwarded for this touch.
    m_beneath = nullptr;
    if (!beneath)
        return;
    // A release well outside the widget: a button then neither clicks nor keeps its press.
    const QPoint outside = beneath->mapToGlobal(QPoint(-10000, -10000));
    QMouseEvent cancel(QEvent::MouseButtonRelease, beneath->mapFromGlobal(outside), outside, Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(beneath, &cancel);
}

void EdgeSwipeArea::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_claimed = false;
    m_start = event->globalPosition().toPoint();
    m_beneath = widgetBeneath(m_start);
    event->accept();
    pass(QEvent::MouseButtonPress, event, m_start);
}

void EdgeSwipeArea::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPoint global = event->globalPosition().toPoint();
    claimIfSwiping(global);
    if (!m_claimed)
        pass(QEvent::MouseMove, event, global);
    event->accept();
}

void EdgeSwipeArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    event->accept();
    const QPoint global = event->globalPosition().toPoint();
    // Checked again because a quick swipe may pass kSlop only at the release.
    claimIfSwiping(global);
    if (!m_claimed) {
        pass(QEvent::MouseButtonRelease, event, global);
        m_beneath = nullptr;
        return;
    }
    // Only the end point counts: with Direction::Right, a drag from x = 5 to 90 and back to 30
    // gives 25, below kTrigger, and does nothing.
    const int dx = global.x() - m_start.x();
    const bool triggered = m_direction == Direction::Right ? dx >= kTrigger : -dx >= kTrigger;
    if (triggered && m_action)
        m_action();
}

} // namespace platform
