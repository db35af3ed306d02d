#pragma once

#include <QVariantMap>

// Registers this device for pushes with the logged-in user's code on the office server,
// and takes that registration back at logout.
class OAUserDeviceRegistration {
public:
    // "userCode", "pushId", "channelId", "systemType" = "I", in this order; the list ends
    // at the first missing value.
    static QVariantMap registrationParameters();
    // "pushId", "channelId"; the list ends at the first missing value.
    static QVariantMap deregistrationParameters();

    // Sent at every login. "isOAUserAddMobile" is set on "result" 1 only when the request
    // carried both push ids: a registration without them leaves the flag unset, so the next
    // push bind registers the device with its ids.
    static void send();
    // Sent at logout; "isTouristAddMobile" and "isOAUserAddMobile" are removed on "result" 1.
    static void sendDeregistration();
};
