#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// A question the user asked the contest's organisers, filled key by key from a message of
// the list reply. Texts are kept as sent; "createTime" (milliseconds since 1970) and "flag"
// take the whole-number values of their reply values.
class QuestModel {
public:
    static QuestModel parserData(const QVariantMap &message);
    // The day it was asked in the device's calendar and time zone: the calendar year, the
    // month and the day ("yyyy-MM-dd").
    QString askDate() const;

    QString content;
    qint64 createTime = 0;
    QString userRealName;
    QString userCode;
    QString messageCode;
    QString managerCode;
    qint64 flag = 0;
};
