#include "platform/ui/TapGestureRecognizer.h"

#include "platform/ui/ScrollView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace platform {

TapGestureRecognizer::TapGestureRecognizer(QWidget *view, std::function<void(QWidget *)> action)
    : QObject(view), m_view(view), m_action(std::move(action))
{
    // Mouse events go to the widget under the pointer, not to the view: watch them all.
    qApp->installEventFilter(this);
}

bool TapGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) || !watched->isWidgetType()
        || !m_view)
        return false;
    auto *w = static_cast<QWidget *>(watched);
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton)
        return false;
    if (type == QEvent::MouseButtonPress) {
        // A press travels up the parents until taken: the first receiver is what was hit.
        if (!m_tracking && (w == m_view || m_view->isAncestorOf(w))) {
            m_tracking = true;
            m_pressed = w;
            m_pressGlobal = me->globalPosition().toPoint();
        }
        return false;
    }
    if (!m_tracking)
        return false;
    m_tracking = false;
    const QPoint moved = me->globalPosition().toPoint() - m_pressGlobal;
    if (std::max(std::abs(moved.x()), std::abs(moved.y())) >= ScrollView::kDragThreshold)
        return false;
    // After the release has reached what was tapped.
    QPointer<QWidget> tapped = m_pressed;
    QMetaObject::invokeMethod(
        this,
        [this, tapped] {
            if (tapped && m_action)
                m_action(tapped);
        },
        Qt::QueuedConnection);
    return false;
}

} // namespace platform
