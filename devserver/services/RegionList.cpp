/*
 * Answers one level of a region tree per request by filtering a flat list on the parent's id.
 * install loads each list once and its handler captures a copy, so a changed file shows only after
 * the service is installed again.
 */
#include "devserver/services/RegionList.h"

#include "devserver/DevServer.h"
#include "devserver/services/RegionListEndpoints.h"
#include "devserver/services/ServiceData.h"

namespace devserver {

namespace {
// The level under the request's "pid"; the provinces without one.
QVariantList children(const QVariantList &regions, const Request &r)
{
    QString pid = ServiceData::field(r, "pid");
    if (pid.isEmpty())
        pid = QStringLiteral("0");
    QVariantList out;
    // Compared as text, so a parentId stored as the number 0 matches "0" as well. A region without
    // children gives an empty list.
    for (const QVariant &region : regions)
        if (region.toMap().value("parentId").toString() == pid)
            out.append(region);
    return out;
}
} // namespace

void RegionList::install(DevServer &server, const ServiceData &data)
{
    const QVariantList regions = data.load("oa/regions.json").toList();
    server.setBuiltin("oa", "*", RegionListEndpoints::kList,
                      [regions](const Request &r) { return Reply::json(children(regions, r)); });

    const QVariant userServer = data.load("cms/city_list.json");
    // Tells a missing or unreadable file from one without rows, which still gets the endpoint and
    // answers empty lists.
    if (!userServer.isValid())
        return;
    const QVariantList rows = userServer.toMap().value("rows").toList();
    server.setBuiltin("cms", "*", RegionListEndpoints::kUserServerList, [rows](const Request &r) {
        return Reply::json(QVariantMap{{"rows", children(rows, r)}});
    });
}

} // namespace devserver
