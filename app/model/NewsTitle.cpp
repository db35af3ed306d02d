/*
 * Picks a row title's prefix from two keys, testing the combinations in an order where each return
 * narrows what the later lines can meet.
 */
#include "model/NewsTitle.h"

#include "model/JsonValue.h"

QString NewsTitle::shown(const QVariant &titleKey, const QVariant &customTitleKey,
                         const QVariant &articleName)
{
    const QString key = JsonValue::text(titleKey);
    const QString custom = JsonValue::text(customTitleKey);
    const QString name = JsonValue::text(articleName);
    if (key.isEmpty())
        return custom.isEmpty() ? name : QStringLiteral("【") + custom + QStringLiteral("】") + name;
    if (!custom.isEmpty())
        return name;
    // From here only TITLEKEY is set: "S" with the name "A" gives "【专题】A", and an unlisted code
    // falls through to the last line.
    if (key == QLatin1String("S"))
        return QStringLiteral("【专题】") + name;
    if (key == QLatin1String("I"))
        return QStringLiteral("【图集】") + name;
    if (key == QLatin1String("U"))
        return QStringLiteral("【独家】") + name;
    return QStringLiteral("【推广】") + name;
}
