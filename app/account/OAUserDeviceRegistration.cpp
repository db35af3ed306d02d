/*
 * Tells the server which push ids belong to the user, and removes them again. Both requests build
 * their parameters from the stored values at the time of the call, and the flags in the user
 * defaults change only in the callback, once the server answers with result 1.
 */
#include "account/OAUserDeviceRegistration.h"

#include "account/OAAcountTool.h"
#include "data/DOVDataService.h"
#include "platform/app/UserDefaults.h"
#include "model/JsonValue.h"

namespace {

// Appends the values in order and stops at the first missing one.
QVariantMap orderedUntilMissing(const QList<QPair<QString, QString>> &pairs)
{
    QVariantMap params;
    for (const auto &p : pairs) {
        // Only null counts as missing; an empty text is sent. With a userCode and no pushId the
        // request carries userCode alone, and the channelId and systemType after it are dropped.
        // The map sorts its keys, so the order of the pairs decides where the list ends, not the
        // order of the entries.
        if (p.second.isNull())
            break;
        params.insert(p.first, p.second);
    }
    return params;
}

qint64 registrationResult(const QVariant &reply)
{
    // A reply that is no dictionary becomes an empty map here, so it can't pass for result 1.
    return JsonValue::intValue(reply.toMap().value(QStringLiteral("result")));
}

} // namespace

QVariantMap OAUserDeviceRegistration::registrationParameters()
{
    return orderedUntilMissing({{QStringLiteral("userCode"), OAAcountTool::getOAUserCode()},
                                {QStringLiteral("pushId"), OAAcountTool::getPushId()},
                                {QStringLiteral("channelId"), OAAcountTool::getChannelId()},
                                {QStringLiteral("systemType"), QStringLiteral("I")}});
}

QVariantMap OAUserDeviceRegistration::deregistrationParameters()
{
    return orderedUntilMissing({{QStringLiteral("pushId"), OAAcountTool::getPushId()},
                                {QStringLiteral("channelId"), OAAcountTool::getChannelId()}});
}

void OAUserDeviceRegistration::send()
{
    const QVariantMap params = registrationParameters();
    // Worked out before sending and copied into the callback, so the flag reflects the ids this
    // request carried even if the stored ones change meanwhile.
    const bool carriesPushIds = params.contains(QStringLiteral("pushId")) && params.contains(QStringLiteral("channelId"));
    DOVDataService::requestMessageWithURL(
        QStringLiteral("/userManager/insertMobileEquipToInterface.action"), params, QStringLiteral("POST"),
        [carriesPushIds](const QVariant &reply) {
            if (registrationResult(reply) != 1 || !carriesPushIds)
                return;
            auto &defaults = platform::UserDefaults::standardUserDefaults();
            defaults.setBool(true, QStringLiteral("isOAUserAddMobile"));
            defaults.synchronize();
        });
}

void OAUserDeviceRegistration::sendDeregistration()
{
    DOVDataService::requestMessageWithURL(
        QStringLiteral("/userManager/deleteMobileEquipToInterface.action"), deregistrationParameters(),
        QStringLiteral("POST"), [](const QVariant &reply) {
            if (registrationResult(reply) != 1)
                return;
            auto &defaults = platform::UserDefaults::standardUserDefaults();
            defaults.removeObjectForKey(QStringLiteral("isTouristAddMobile"));
            defaults.removeObjectForKey(QStringLiteral("isOAUserAddMobile"));
            defaults.synchronize();
        });
}
