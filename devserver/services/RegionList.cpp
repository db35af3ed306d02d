#include "devserver/services/RegionList.h"

#include "devserver/DevServer.h"
#include "devserver/services/RegionListEndpoints.h"
#include "devserver/services/ServiceData.h"

namespace devserver {

void RegionList::install(DevServer &server, const ServiceData &data)
{
    const QVariantList regions = data.load("oa/regions.json").toList();
    server.setBuiltin("oa", "*", RegionListEndpoints::kList, [regions](const Request &r) {
        QString pid = ServiceData::field(r, "pid");
        if (pid.isEmpty())
            pid = QStringLiteral("0");
        QVariantList out;
        for (const QVariant &region : regions)
            if (region.toMap().value("parentId").toString() == pid)
                out.append(region);
        return Reply::json(out);
    });
}

} // namespace devserver
