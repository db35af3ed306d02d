#pragma once

#include "Tool/DatePattern.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Date texts in the device's locale and time zone, with Unicode date patterns
// ("yyyy-MM-dd HH:mm", "hh" for the 12-hour clock, "a", "EEE" ...) read exactly as the
// phone's date formatter reads them. Every call uses a new formatter.
//
// The patterns are constants of ours (see DatePattern): the parser takes only a
// DatePattern, fixed while compiling; a pattern given as text to format() is refused unless
// DatePattern::isAllowed passes it. Never build a pattern from outside input.
class DeviceDateFormat {
public:
    // The empty text for an invalid date or a pattern that cannot be used or is not allowed.
    static QString format(const QDateTime &date, const QString &pattern);
    // Nothing unless the whole text reads as a date in that pattern (and within the years
    // a date can hold).
    static std::optional<QDateTime> parse(const QString &text, DatePattern pattern);
};
