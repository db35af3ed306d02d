#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// How the application reads values that stay as the JSON parser made them.
class JsonValue {
public:
    // The integer value of a number, or of text: the decimal number at its start
    // (after leading blanks, with an optional sign), else 0. Anything else gives 0.
    static qint64 intValue(const QVariant &value);
    // The text of a scalar: text as it is, a number as its shortest decimal text,
    // a boolean as "1"/"0"; nothing (null, absent, containers) gives empty text.
    static QString text(const QVariant &value);
    // Present and not JSON null.
    static bool isSet(const QVariant &value);
    // Present, not null, and not empty text.
    static bool isNonEmpty(const QVariant &value);
    static bool isNull(const QVariant &value);

    // Parses JSON text, a bare number, text, true/false or null at the top level included.
    // Nothing (an invalid QVariant) when the bytes are not JSON.
    static QVariant parse(const QByteArray &bytes);
};
