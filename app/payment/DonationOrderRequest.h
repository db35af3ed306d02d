#pragma once

#include <QString>
#include <QVariantMap>

// The donation order's form fields, posted on the main site's base. "userCode" goes only
// with a logged-in user.
struct DonationOrderRequest {
    static QString path() { return QStringLiteral("donation/insertUnifiedDonationInfo.action"); }

    QString totalFee; // the amount field's text, unchanged
    QString userCode; // null: not logged in
    QString phn, name, tname, tphn, cname, sname;

    QVariantMap fields() const
    {
        QVariantMap f{{QStringLiteral("totalFee"), totalFee}, {QStringLiteral("detail"), QStringLiteral("爱心捐助")},
                      {QStringLiteral("phn"), phn},           {QStringLiteral("name"), name},
                      {QStringLiteral("tname"), tname},       {QStringLiteral("tphn"), tphn},
                      {QStringLiteral("cname"), cname},       {QStringLiteral("sname"), sname}};
        if (!userCode.isNull())
            f.insert(QStringLiteral("userCode"), userCode);
        return f;
    }
};
