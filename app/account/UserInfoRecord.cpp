/*
 * Reads texts out of a loosely typed reply map, with contentText built on fieldText so that both
 * treat unset values alike.
 */
#include "account/UserInfoRecord.h"

#include "model/JsonValue.h"

QString UserInfoRecord::fieldText(const QVariantMap &record, const QString &key)
{
    const QVariant v = record.value(key);
    if (!JsonValue::isSet(v))
        return QString();
    return JsonValue::text(v);
}

QString UserInfoRecord::contentText(const QVariantMap &record, const QString &key)
{
    const QString text = fieldText(record, key);
    // An empty text becomes a space too, not only a missing value.
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

QVariantMap UserInfoRecord::fromReply(const QVariant &reply, bool *ok)
{
    const bool isObject = reply.typeId() == QMetaType::QVariantMap;
    if (ok)
        *ok = isObject;
    return isObject ? reply.toMap() : QVariantMap{};
}
