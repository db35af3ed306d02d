/*
 * Ties a layout function to a widget's resize events through an event filter that is itself a
 * child of that widget.
 */
#include "platform/ui/ResizeWatch.h"

#include <QEvent>
#include <QWidget>

namespace platform {

ResizeWatch::ResizeWatch(QWidget *view, std::function<void()> layout) : QObject(view), m_layout(std::move(layout))
{
    view->installEventFilter(this);
}

void ResizeWatch::onResize(QWidget *view, std::function<void()> layout)
{
    if (!view || !layout)
        return;
    layout();
    // The view, as parent, deletes the watch, so no pointer to it is kept.
    new ResizeWatch(view, std::move(layout));
}

bool ResizeWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == parent())
        m_layout();
    return QObject::eventFilter(watched, event);
}

} // namespace platform
