/*
 * Picks the registration that is still due, visitor or logged-in user, posts it, and stores the
 * flag of that kind once the server confirms it. The flag name travels into the reply callback, so
 * a login or logout in the meantime cannot mark the wrong kind.
 */
#include "shell/DeviceRegistration.h"

#include "account/OAAcountTool.h"
#include "data/DOVDataService.h"
#include "model/JsonValue.h"

#include "platform/app/UserDefaults.h"

void DeviceRegistration::registerDevice(const QString &pushId, const QString &channelId)
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    const QString userCode = OAAcountTool::getOAUserCode();
    QVariantMap params{{"pushId", pushId}, {"channelId", channelId}, {"systemType", "I"}};
    QString flag;
    if (userCode.isEmpty() && !defaults.contains(QStringLiteral("isTouristAddMobile"))) {
        flag = QStringLiteral("isTouristAddMobile");
    } else if (!userCode.isEmpty() && !defaults.contains(QStringLiteral("isOAUserAddMobile"))) {
        flag = QStringLiteral("isOAUserAddMobile");
        params.insert(QStringLiteral("userCode"), userCode);
    } else {
        // Someone logged in does not fall back to the visitor registration, even when the visitor
        // flag is missing.
        return;
    }
    DOVDataService::requestMessageWithURL(path(), params, QStringLiteral("POST"), [flag](const QVariant &reply) {
        if (JsonValue::intValue(reply.toMap().value(QStringLiteral("result"))) != 1)
            return;
        auto &d = platform::UserDefaults::standardUserDefaults();
        d.setBool(true, flag);
        d.synchronize();
    });
}
