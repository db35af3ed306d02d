/*
 * Converts the loosely typed values of parsed JSON into integers and texts by switching on the
 * stored type, so that a field may arrive as a number or as text. parse() produces such values;
 * the tests between tell an absent value (invalid) from JSON null (a null pointer value).
 */
#include "model/JsonValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <cmath>
#include <limits>

qint64 JsonValue::intValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return 0;
        // Saturate instead of overflowing the conversion.
        if (d >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        // 9.2e18 lies a little under the qint64 limit of about 9.223e18, so only values that fit
        // get here; the cast drops the fraction, -2.7 giving -2.
        return qint64(d);
    }
    case QMetaType::QString: {
        const QString s = value.toString();
        int i = 0;
        while (i < s.size() && s[i].isSpace())
            ++i;
        const int start = i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        const int digits = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        if (i == digits)
            return 0;
        bool ok = false;
        // " -7x" gives -7 and "12.5" gives 12; a number too large for qint64 fails here and gives
        // 0, where a double saturates.
        const qint64 n = s.mid(start, i - start).toLongLong(&ok);
        return ok ? n : 0;
    }
    default:
        return 0;
    }
}

QString JsonValue::text(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Below 9.0e15, which is under 2^53, a double holds whole numbers exactly, so 12.0 is
        // written "12" without point or exponent; 2.5 takes the other path.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    default:
        return {};
    }
}

bool JsonValue::isNull(const QVariant &value) { return value.typeId() == QMetaType::Nullptr; }

bool JsonValue::isSet(const QVariant &value) { return value.isValid() && !isNull(value); }

bool JsonValue::isNonEmpty(const QVariant &value)
{
    if (!isSet(value))
        return false;
    // Only text can count as empty: 0, false and an empty list are non-empty here.
    return value.typeId() != QMetaType::QString || !value.toString().isEmpty();
}

QVariant JsonValue::parse(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError)
        return doc.toVariant();
    // QJsonDocument takes only an object or an array at the top level: read a bare
    // value as the single element of an array.
    const QByteArray trimmed = bytes.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith('{') || trimmed.startsWith('['))
        return {};
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + trimmed + "]", &error);
    // Input such as 1,2 becomes a valid array once wrapped; the size test rejects it.
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1)
        return {};
    // The input null gives a valid value that isNull() recognises, distinct from the invalid one
    // returned on failure.
    return wrapped.array().first().toVariant();
}
