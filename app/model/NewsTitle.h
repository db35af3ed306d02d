#pragma once

#include <QString>
#include <QVariant>

// The title of an article or picture-set row with its prefix: a free prefix in "【】"
// (CUSTOMTITLEKEY) or a fixed one by code (TITLEKEY "S", "I", "U", any other); both set
// show the bare title. Missing, null and empty keys count as empty.
class NewsTitle {
public:
    static QString shown(const QVariant &titleKey, const QVariant &customTitleKey,
                         const QVariant &articleName);
};
