/*
 * Joins a server's base to a media path by plain concatenation, and both QVariant overloads only
 * turn the value into text before calling their QString counterparts.
 */
#include "model/MediaPath.h"

#include "model/JsonValue.h"

QString MediaPath::ifRelative(const QString &base, const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1String("http")))
        return path;
    return base + path;
}

QString MediaPath::always(const QString &base, const QString &path)
{
    return base + path;
}

QString MediaPath::ifRelative(const QString &base, const QVariant &path)
{
    return ifRelative(base, JsonValue::text(path));
}

QString MediaPath::always(const QString &base, const QVariant &path)
{
    return always(base, JsonValue::text(path));
}
