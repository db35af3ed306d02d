#pragma once

#include <QString>
#include <QVariantMap>

// The composition contest's entry order, posted on the main site's base.
struct ContestEntryOrderRequest {
    static QString path() { return QStringLiteral("/register/insertUnifiedRegisterPayInfoForWxToInterface.action"); }

    qint64 entryFee = 0; // sent as decimal text
    QString eventCode;
    QString userCode;

    QVariantMap fields() const
    {
        return {{QStringLiteral("totalFee"), QString::number(entryFee)}, {QStringLiteral("eventCode"), eventCode},
                {QStringLiteral("userCode"), userCode}};
    }
};
