#pragma once

#include <QString>
#include <QVariantMap>

// The book order's form fields, posted on the store's base.
struct BookOrderRequest {
    static QString path() { return QStringLiteral("/orderManager/insertUnpaidOrderToInterface.action"); }

    QString totalFee; // the price text ("%.1f")
    QString userCode;
    QString bodys; // the BookOrderBody text
    QString detail; // the commodity name

    QVariantMap fields() const
    {
        return {{QStringLiteral("totalFee"), totalFee}, {QStringLiteral("userCode"), userCode},
                {QStringLiteral("bodys"), bodys}, {QStringLiteral("detail"), detail}};
    }
};
