/*
 * Builds the report's field map without any I/O and separately posts whatever map it is handed;
 * send adds no field and checks none before the request.
 */
#include "core/TerminalOpenReport.h"

#include "data/DOVDataService.h"

QVariantMap TerminalOpenReport::params(qint64 openTimeMs, const QString &province,
                                       const QString &city, const QString &district)
{
    return {{"openTime", openTimeMs},
            {"provinceName", province},
            {"cityName", city},
            {"districtName", district},
            {"terminalOs", "iOS"}};
}

void TerminalOpenReport::send(const QVariantMap &params)
{
    DOVDataService::requestEducationWithURL(path(), params, QStringLiteral("POST"), {});
}
