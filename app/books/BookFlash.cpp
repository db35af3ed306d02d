/*
 * Shows an alert without buttons and schedules its dismissal.
 */
#include "books/BookFlash.h"

#include "platform/app/Scheduler.h"
#include "platform/ui/AlertView.h"

#include <QPointer>

void BookFlash::show(const QString &title)
{
    auto *alert = new platform::AlertView(title, QString(), nullptr, QString(), {});
    alert->show();
    // The alert may be deleted before the time is up; the pointer is then null.
    QPointer<platform::AlertView> shown(alert);
    platform::Scheduler::instance().after(kShownMs, alert, [shown] {
        if (shown)
            shown->dismissWithClickedButtonIndex(-1, true);
    });
}
