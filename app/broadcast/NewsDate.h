#pragma once

#include <QString>
#include <QVariant>

// The list date of a record: milliseconds since 1970, truncated to whole seconds, as
// "yyyy-MM-dd" (calendar year) in the device's time zone. Nothing for a missing time.
class NewsDate {
public:
    NewsDate() = delete;
    static QString dayText(const QVariant &milliseconds);
};
