/*
 * Splits two dotted version texts and lets the first unequal pair of parts decide which one is
 * later.
 */
#include "account/AppVersionCheck.h"

#include "model/JsonValue.h"

#include <QStringList>

bool AppVersionCheck::isStoreVersionNewer(const QString &local, const QString &store)
{
    if (local.trimmed().isEmpty() || store.trimmed().isEmpty())
        return false;
    const QStringList a = local.trimmed().split(QLatin1Char('.'));
    const QStringList b = store.trimmed().split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        const qint64 x = i < a.size() ? JsonValue::intValue(a[i]) : 0;
        const qint64 y = i < b.size() ? JsonValue::intValue(b[i]) : 0;
        // For 1.7.9 and 1.7.10 the first two pairs tie, then 10 > 9 gives true.
        if (x != y)
            return y > x;
    }
    return false;
}
