/*
 * Turns left-button drags on a scroll area's viewport into scroll bar movement. The filter notes
 * the pointer and both bar values at the press, and later moves set the bars from that start
 * rather than from the previous move, so nothing drifts when a bar stops at its end. Presses and
 * releases pass through; moves are swallowed only once a drag has begun.
 */
#include "platform/ui/ScrollAreaDragger.h"

#include "platform/ui/ScrollView.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <cmath>

namespace platform {

ScrollAreaDragger::ScrollAreaDragger(QAbstractScrollArea *area) : QObject(area), m_area(area)
{
    // A scroll area gets its mouse events through the viewport, so the filter sits there and not
    // on the area.
    area->viewport()->installEventFilter(this);
}

bool ScrollAreaDragger::eventFilter(QObject *watched, QEvent *event)
{
    // Only the mouse matters; other events also come while the area is being destroyed, when
    // it must not be looked at.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    if (!m_area || watched != m_area->viewport())
        return false;
    QScrollBar *vertical = m_area->verticalScrollBar();
    QScrollBar *horizontal = m_area->horizontalScrollBar();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            m_pressed = true;
            m_dragging = false;
            m_pressGlobal = me->globalPosition().toPoint();
            m_pressValues = QPoint(horizontal->value(), vertical->value());
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (!m_pressed || !(me->buttons() & Qt::LeftButton))
            return false;
        const QPoint delta = me->globalPosition().toPoint() - m_pressGlobal;
        if (!m_dragging) {
            // A direction counts only if its bar has a range, so a sideways move over text that
            // scrolls just vertically starts no drag.
            const bool down = vertical->maximum() > vertical->minimum() && std::abs(delta.y()) >= ScrollView::kDragThreshold;
            const bool across = horizontal->maximum() > horizontal->minimum() && std::abs(delta.x()) >= ScrollView::kDragThreshold;
            if (!down && !across)
                return false;
            m_dragging = true;
        }
        // The content stays under the pointer: moving the pointer up shows what lies below.
        horizontal->setValue(m_pressValues.x() - delta.x());
        // With a value of 100 at the press and the pointer 30 pixels higher, delta.y() is -30 and
        // the bar goes to 130; setValue keeps it within the range.
        vertical->setValue(m_pressValues.y() - delta.y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_pressed = m_dragging = false;
        return false;
    default:
        return false;
    }
}

} // namespace platform
