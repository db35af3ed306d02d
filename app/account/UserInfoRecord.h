#pragma once

#include <QString>
#include <QVariantMap>

// The profile reply of the news-and-user server: one JSON object with its keys at the top
// level. Kept as the parser made it; these operations read it the way the screens show it.
class UserInfoRecord {
public:
    UserInfoRecord() = delete;
    // The text a row shows for a key: text as it is, a number as its decimal text; a single
    // space " " when the key is absent, null, or holds no scalar.
    static QString contentText(const QVariantMap &record, const QString &key);
    // The text an edit field takes for a key: as contentText, but empty for a missing value.
    static QString fieldText(const QVariantMap &record, const QString &key);
    // The reply as a record; nothing (an empty map) when it is not a JSON object.
    static QVariantMap fromReply(const QVariant &reply, bool *ok = nullptr);
};
