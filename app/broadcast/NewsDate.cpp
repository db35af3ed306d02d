/*
 * Turns the time of a record into the date text of a list row.
 */
#include "broadcast/NewsDate.h"

#include "Tool/DeviceDateFormat.h"
#include "model/JsonValue.h"

#include <QDateTime>

QString NewsDate::dayText(const QVariant &milliseconds)
{
    if (!JsonValue::isNonEmpty(milliseconds))
        return QString();
    // Integer division drops the remainder: 1999 gives 1.
    const qint64 seconds = JsonValue::intValue(milliseconds) / 1000;
    return DeviceDateFormat::format(QDateTime::fromSecsSinceEpoch(seconds), QStringLiteral("yyyy-MM-dd"));
}
