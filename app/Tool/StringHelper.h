#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// Helpers every text has: trimming, Documents paths, Base64 text and time-stamped names.
class StringHelper {
public:
    // Without leading and trailing white space and line breaks.
    static QString trimString(const QString &text);
    // The application's Documents folder with the text appended as a path component.
    static QString appendToDocumentDir(const QString &text);
    static QUrl appendToDocumentURL(const QString &text);
    // Standard Base64 of the UTF-8 bytes, on one line.
    static QString base64EncodedString(const QString &text);
    // The text read as standard Base64 and the result read as UTF-8. std::nullopt ("nothing")
    // when the text is not strict Base64 or the bytes are not UTF-8; empty text decodes to
    // an empty (present) text.
    static std::optional<QString> base64DecodeString(const QString &text);
    // The text followed by the current time as "yyyyMMddHHmmss" in the device time zone.
    static QString appendDateTime(const QString &text);
};
