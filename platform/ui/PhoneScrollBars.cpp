#include "platform/ui/PhoneScrollBars.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>

namespace platform {

namespace {

void switchOff(QWidget *widget)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget)) {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

} // namespace

PhoneScrollBars::PhoneScrollBars(QObject *parent) : QObject(parent) {}

void PhoneScrollBars::install()
{
    static QPointer<PhoneScrollBars> watcher;
    if (watcher || !qApp)
        return;
    watcher = new PhoneScrollBars(qApp);
    qApp->installEventFilter(watcher);
    // Widgets made before the watcher came have been polished already.
    for (QWidget *widget : QApplication::allWidgets())
        switchOff(widget);
}

// The filter sees every object of the application, the web engine's among them; that library
// is built without type information, which the sanitizer's dynamic-type check cannot read.
#if defined(__GNUC__)
__attribute__((no_sanitize("vptr")))
#endif
bool PhoneScrollBars::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Polish && watched->isWidgetType())
        switchOff(static_cast<QWidget *>(watched));
    return false;
}

} // namespace platform
