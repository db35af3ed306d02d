#pragma once

#include "model/JsonValue.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The points order's form fields, posted on the education base.
struct PointsOrderRequest {
    static QString path() { return QStringLiteral("/orderManager/insertUnpaidIntegralOrderToInterface.action"); }

    QVariant amount;        // the package's price in yuan, sent as its plain text (10, 9.9)
    QVariant integralScore; // sent as it came from the server
    QString userCode;

    QVariantMap fields() const
    {
        return {{QStringLiteral("orderRealAmount"), JsonValue::text(amount)},
                {QStringLiteral("orderIntegral"), JsonValue::text(integralScore)},
                {QStringLiteral("userCode"), userCode}};
    }
};
