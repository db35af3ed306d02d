#pragma once

#include <QString>
#include <QVariantMap>

// The first location fix of an installation: Documents/firstSetUp.plist marks that it
// happened. The first time, the welcome notification is scheduled, the marker written
// (before the report is sent, so a failed report is never sent again) and the installation
// reported to the education server.
class FirstSetUp {
public:
    static QString markerPath();
    static QString welcomeText();
    // Answers whether this was the first fix (and so welcomed and reported).
    static bool runOnce(const QVariantMap &reportParams);
};
