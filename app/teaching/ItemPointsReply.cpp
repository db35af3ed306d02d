/*
 * Separates a real integer answer from everything else, so that a malformed reply is not taken for
 * 0, which would start a charge.
 */
#include "teaching/ItemPointsReply.h"

#include "model/JsonValue.h"

#include <QRegularExpression>

std::optional<qint64> ItemPointsReply::answer(const QVariant &reply)
{
    switch (reply.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return JsonValue::intValue(reply);
    case QMetaType::QString: {
        // Accepts " 1 " or "-1" but not "", "1.0" or "1 point". Eighteen digits at most keep the
        // value within qint64.
        static const QRegularExpression whole(QStringLiteral("^\\s*[-+]?\\d{1,18}\\s*$"));
        if (whole.match(reply.toString()).hasMatch())
            return JsonValue::intValue(reply);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}
