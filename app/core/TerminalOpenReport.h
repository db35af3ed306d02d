#pragma once

#include <QString>
#include <QVariantMap>

// The installation report sent to the education server at the first location fix and at
// the first manual location: "openTime" (milliseconds since 1970, a number), the three
// place names and "terminalOs" "iOS".
class TerminalOpenReport {
public:
    static QString path() { return QStringLiteral("addTerminalOpenTotalToInterface"); }
    static QVariantMap params(qint64 openTimeMs, const QString &province, const QString &city,
                              const QString &district);
    // POSTs the report; the reply is ignored.
    static void send(const QVariantMap &params);
};
