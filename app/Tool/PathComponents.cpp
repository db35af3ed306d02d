/*
 * Joins two path texts, then squeezes runs of slashes and strips trailing ones: "/a//" with "b/"
 * gives "/a/b", while a lone "/" stays.
 */
#include "Tool/PathComponents.h"

#include <QRegularExpression>

QString PathComponents::append(const QString &base, const QString &component)
{
    QString joined = component.isEmpty() ? base : base + QLatin1Char('/') + component;
    static const QRegularExpression repeatedSlashes(QStringLiteral("/{2,}"));
    joined.replace(repeatedSlashes, QStringLiteral("/"));
    while (joined.size() > 1 && joined.endsWith(QLatin1Char('/')))
        joined.chop(1);
    return joined;
}
