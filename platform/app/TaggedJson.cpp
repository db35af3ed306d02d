/*
 * Wraps every value but null in a JSON object with exactly one member, whose key is a type tag, so
 * that reading back needs no guess about the type. Lists and maps are walked recursively in both
 * directions. The reading side shares one ok flag through the whole recursion and only ever clears
 * it, so the caller must set it to true before the first call.
 */
#include "platform/app/TaggedJson.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace platform {

// This variant is valid, unlike QVariant(), so UserDefaults::setObject() stores it where an
// invalid one would remove the key.
QVariant TaggedJson::null() { return QVariant::fromValue(nullptr); }

bool TaggedJson::isNull(const QVariant &value)
{
    // The type is compared because QVariant::isNull() is also true for an empty variant, which
    // holds no JSON null.
    return value.typeId() == QMetaType::Nullptr;
}

QJsonValue TaggedJson::encode(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Nullptr:
    // An invalid variant is written as null too, and so comes back as null().
    case QMetaType::UnknownType:
        return QJsonValue::Null;
    case QMetaType::Bool:
        return QJsonObject{{"b", value.toBool()}};
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        // Integers travel as text because a double is exact only up to 2^53: 9007199254740993
        // would end in 2. The narrower types share the tag and come back as qlonglong.
        return QJsonObject{{"i", QString::number(value.toLongLong())}};
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        // Unsigned values have their own tag because the upper half of their range, such as
        // 18446744073709551615, does not fit a signed 64-bit integer.
        return QJsonObject{{"u", QString::number(value.toULongLong())}};
    case QMetaType::Double:
    case QMetaType::Float: {
        // JSON has no NaN or infinity: those are kept as text.
        const double d = value.toDouble();
        if (std::isnan(d))
            return QJsonObject{{"d", QStringLiteral("nan")}};
        if (std::isinf(d))
            return QJsonObject{{"d", d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf")}};
        return QJsonObject{{"d", d}};
    }
    case QMetaType::QByteArray:
        return QJsonObject{{"data", QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QVariantList:
    // A QStringList becomes a list of "s" items and is read back as a QVariantList.
    case QMetaType::QStringList: {
        QJsonArray items;
        for (const QVariant &item : value.toList())
            items.append(encode(item));
        return QJsonObject{{"a", items}};
    }
    case QMetaType::QVariantMap: {
        QJsonObject entries;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            entries.insert(it.key(), encode(it.value()));
        return QJsonObject{{"m", entries}};
    }
    // A hash takes the same tag as a map, so it returns as a QVariantMap.
    case QMetaType::QVariantHash: {
        QJsonObject entries;
        const QVariantHash hash = value.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            entries.insert(it.key(), encode(it.value()));
        return QJsonObject{{"m", entries}};
    }
    // Text lands here, and so does any type without a case above, which then comes back as text.
    default:
        return QJsonObject{{"s", value.toString()}};
    }
}

QVariant TaggedJson::decode(const QJsonValue &json, bool *ok)
{
    if (json.isNull())
        return null();
    // Exactly one member is required, so {"i":"1","b":true} is refused, as is a bare number or
    // string.
    if (!json.isObject() || json.toObject().size() != 1) {
        *ok = false;
        return {};
    }
    const QJsonObject obj = json.toObject();
    const QString tag = obj.begin().key();
    const QJsonValue v = obj.begin().value();
    if (tag == "s" && v.isString())
        return v.toString();
    if (tag == "b" && v.isBool())
        return v.toBool();
    if (tag == "i" && v.isString()) {
        bool numOk = false;
        const qlonglong n = v.toString().toLongLong(&numOk);
        // Text that is no number, or one too large for 64 bits, falls through all later tests to
        // the failure at the end.
        if (numOk)
            return n;
    }
    if (tag == "u" && v.isString()) {
        bool numOk = false;
        const qulonglong n = v.toString().toULongLong(&numOk);
        if (numOk)
            return n;
    }
    if (tag == "d" && v.isDouble())
        return v.toDouble();
    if (tag == "d" && v.isString()) {
        const QString text = v.toString();
        if (text == QLatin1String("nan"))
            return std::numeric_limits<double>::quiet_NaN();
        if (text == QLatin1String("inf"))
            return std::numeric_limits<double>::infinity();
        if (text == QLatin1String("-inf"))
            return -std::numeric_limits<double>::infinity();
    }
    if (tag == "data" && v.isString())
        return QByteArray::fromBase64(v.toString().toLatin1());
    if (tag == "a" && v.isArray()) {
        QVariantList list;
        for (const QJsonValue &item : v.toArray()) {
            list.append(decode(item, ok));
            // One bad item fails the whole list: the flag stays false and every enclosing level
            // returns empty as well.
            if (!*ok)
                return {};
        }
        return list;
    }
    // The inner keys are the map's own, not tags, so any number of them is allowed:
    // {"m":{"b":{"i":"5"}}} gives the key "b" with the integer 5.
    if (tag == "m" && v.isObject()) {
        QVariantMap map;
        const QJsonObject entries = v.toObject();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            map.insert(it.key(), decode(it.value(), ok));
            if (!*ok)
                return {};
        }
        return map;
    }
    *ok = false;
    return {};
}

} // namespace platform
