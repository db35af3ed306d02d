#pragma once

#include <QJsonValue>
#include <QVariant>

namespace platform {

// Stores a QVariant tree as JSON without losing its types: a boolean stays a boolean,
// an integer stays an integer (64-bit exact), text stays text (also "YES"), binary data
// stays data, a NaN or an infinity stays one (as text, which JSON numbers cannot hold), and a
// JSON null inside a dictionary stays null.
class TaggedJson {
public:
    static QJsonValue encode(const QVariant &value);
    // ok is set to false when the JSON was not written by encode().
    static QVariant decode(const QJsonValue &json, bool *ok);

    // A QVariant holding JSON null, as the JSON parser makes it.
    static QVariant null();
    static bool isNull(const QVariant &value);
};

} // namespace platform
