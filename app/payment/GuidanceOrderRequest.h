#pragma once

#include <QString>
#include <QVariantMap>

// An expert's guidance order for the composition contest, posted on the main site's base.
struct GuidanceOrderRequest {
    static QString path() { return QStringLiteral("/expertGuidance/insertUnifiedGuidancePayInfoForWxToInterface.action"); }

    QString guidanceFee; // the expert's fee, unchanged
    QString eventCode;
    QString userCode;
    qint64 expertCode = 0; // sent as decimal text

    QVariantMap fields() const
    {
        return {{QStringLiteral("totalFee"), guidanceFee}, {QStringLiteral("eventCode"), eventCode},
                {QStringLiteral("userCode"), userCode}, {QStringLiteral("expertCode"), QString::number(expertCode)}};
    }
};
