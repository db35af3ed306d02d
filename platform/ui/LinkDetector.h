#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace platform {

// A link found in a text (or made by hand): a stretch of the text (UTF-16 indices) and the
// address it stands for.
struct TextCheckingResult {
    quint64 type = 0;
    int location = 0;
    int length = 0;
    QUrl url;

    bool contains(int index) const { return index >= location && index < location + length; }
    bool sameRange(const TextCheckingResult &other) const
    {
        return location == other.location && length == other.length;
    }
};

// Finds web addresses and phone numbers in a text by expression, in text order, for the
// kinds in a mask of the platform's text-checking types.
//
// - Links (32): "http", "https" or "ftp" followed by "://" and the characters up to the
//   next white space, quote or angle bracket; "www." and the same; an e-mail address
//   (mailto:). Trailing sentence punctuation (".,;:!?)" and their full-width forms) is not
//   part of an address.
// - Phone numbers (2048): 7 to 15 digits, where one "-" or space may stand between groups
//   and a "+" may lead (tel: with the digits and the plus). A run of digits inside a longer
//   run of letters or digits is not a number.
class LinkDetector {
public:
    static constexpr quint64 Link = 32;
    static constexpr quint64 PhoneNumber = 2048;

    LinkDetector() = delete;
    static QList<TextCheckingResult> matches(const QString &text, quint64 types);
};

} // namespace platform
