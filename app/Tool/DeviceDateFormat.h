#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Date texts in the device's locale and time zone, with Unicode date patterns
// ("yyyy-MM-dd HH:mm", "hh" for the 12-hour clock, "a", "EEE" ...) read exactly as the
// phone's date formatter reads them. Every call uses a new formatter.
class DeviceDateFormat {
public:
    // The empty text for an invalid date or a pattern that cannot be used.
    static QString format(const QDateTime &date, const QString &pattern);
    // Nothing unless the whole text reads as a date in that pattern.
    static std::optional<QDateTime> parse(const QString &text, const QString &pattern);
};
