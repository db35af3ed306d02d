#include "platform/ui/webengine/DragScroller.h"

#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWidget>

namespace platform {

namespace {

// The engine turns a wheel's angle into pixels: 120 eighths of a degree are one step of
// (lines a step) × 20 pixels.
double pixelsPerAngleUnit()
{
    return QGuiApplication::styleHints()->wheelScrollLines() * 20.0 / 120.0;
}

} // namespace

DragScroller::DragScroller(QWidget *view) : QObject(view), m_view(view) { watch(view); }

DragScroller::~DragScroller() = default;

void DragScroller::watch(QObject *object)
{
    object->installEventFilter(this);
    for (QObject *child : object->children())
        if (child->isWidgetType())
            watch(child);
}

bool DragScroller::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watch(child);
        return false;
    }
    if (m_replaying || !m_view || watched != m_view->focusProxy())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return mouse(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
    default:
        return false;
    }
}

bool DragScroller::mouse(QWidget *target, QMouseEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (event->button() != Qt::LeftButton)
            return false;
        // A second press soon after the first is held as a press too (the engine counts
        // clicks from the presses' times itself).
        m_held = std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, event->position(), event->scenePosition(),
                                               event->globalPosition(), event->button(), event->buttons(),
                                               event->modifiers(), event->pointingDevice());
        m_held->setTimestamp(event->timestamp());
        m_last = event->position();
        m_dragging = false;
        return true;
    case QEvent::MouseMove:
        if (!m_held || !(event->buttons() & Qt::LeftButton))
            return false;
        if (!m_dragging) {
            const QPointF moved = event->position() - m_held->position();
            if (moved.manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
                return true;
            m_dragging = true;
        }
        scrollBy(target, event->position(), event->position() - m_last);
        m_last = event->position();
        return true;
    case QEvent::MouseButtonRelease: {
        if (event->button() != Qt::LeftButton || !m_held)
            return false;
        const std::unique_ptr<QMouseEvent> press = std::move(m_held);
        if (m_dragging) {
            m_dragging = false;
            return true;
        }
        // A click: the press first, then this release goes on to the page.
        m_replaying = true;
        QCoreApplication::sendEvent(target, press.get());
        m_replaying = false;
        return false;
    }
    default:
        return false;
    }
}

void DragScroller::scrollBy(QWidget *target, QPointF position, QPointF delta)
{
    // The content follows the finger: moved down, the page shows what is above.
    const double unit = pixelsPerAngleUnit();
    const QPoint angle(qRound(delta.x() / unit), qRound(delta.y() / unit));
    if (angle.isNull())
        return;
    QWheelEvent wheel(position, target->mapToGlobal(position), delta.toPoint(), angle, Qt::NoButton,
                      QGuiApplication::keyboardModifiers(), Qt::NoScrollPhase, false);
    m_replaying = true;
    QCoreApplication::sendEvent(target, &wheel);
    m_replaying = false;
}

} // namespace platform
