#pragma once

#include <QString>

// Registers the device with the office server after a successful push bind: once as a
// visitor while nobody is logged in, once with the user code while someone is; each kind
// is remembered ("isTouristAddMobile", "isOAUserAddMobile") only when the server answers
// "result" 1, so an unconfirmed registration is sent again after the next bind.
class DeviceRegistration {
public:
    static QString path() { return QStringLiteral("/userManager/insertMobileEquipToInterface.action"); }
    static void registerDevice(const QString &pushId, const QString &channelId);
};
