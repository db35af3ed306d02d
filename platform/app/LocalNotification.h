#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {

// A notification the application raises for itself (shown as a banner over the window).
struct LocalNotification {
    QString alertBody;
    QString alertAction;
    QString soundName;
    qint64 fireDateMs = 0; // 0: at once
    int applicationIconBadgeNumber = 0;
    QVariantMap userInfo;
};

} // namespace platform
