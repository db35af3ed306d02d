#include "platform/ui/ControlFocus.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QPointer>

namespace platform {

void ControlFocus::install()
{
    static QPointer<ControlFocus> filter;
    if (filter || !qApp)
        return;
    filter = new ControlFocus(qApp);
    qApp->installEventFilter(filter);
}

bool ControlFocus::eventFilter(QObject *watched, QEvent *event)
{
    // Polished once, before the widget is first shown: after the screen has set it up.
    if (event->type() == QEvent::Polish
        && (qobject_cast<QAbstractButton *>(watched) || qobject_cast<QAbstractSlider *>(watched))) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->focusPolicy() & Qt::ClickFocus)
            w->setFocusPolicy(Qt::TabFocus);
    }
    return false;
}

} // namespace platform
