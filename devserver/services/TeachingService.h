#pragma once

#include <memory>

namespace devserver {

class DevServer;
class PointsLedger;
class ServiceData;

// The teaching-content catalogue below the module types, and its points (paths in
// TeachingEndpoints.h), from education/teaching-catalogue.json. State (what each user
// bought) lives in memory; the balances are the shared ledger's, seeded from the file's
// "balances" at start.
//
//   GET  modules   "moduleType": a bare array of the type's modules ([] for another type)
//   GET  columns   "moduleCode": a bare array of the module's columns
//   GET  items     "pageSize", "pageNumber" (from 1), "contentTitle" (part of the title;
//                  empty: all), "columnsCode": {"rows": [...], "total": N}
//   GET  item text "columnsCode", "contentCode", ...: the item's record with its "CONTENT"
//        text, {} for an unknown item
//   GET  item check (education)   "userCode", "moduleType", "columnCode", "articleCode":
//        the bare integer 1 when the user bought the item or it is free, else 0
//   POST item charge (education)  ... "articleCode", "totalIntegral", "userCode" ...: the
//        bare integer 1 charged (the item's catalogue price leaves the balance and the
//        item counts as bought), 0 when the balance is short, -1 for an unknown item or
//        no user
//   GET  column check (main site)  "userCode", "moduleType", "columnCode":
//        {"isRead": "1" bought or "0", "oldUseIntegral": price, "newUseIntegral": 80 % of
//        it, "userIntegral": the balance}
//   POST column charge (main site) "columnName", "moduleName", "moduleType",
//        "totalIntegral", "userCode", "integralDetailType", "columnCode": {"result": 1}
//        charged (the column's catalogue price leaves the balance; the column counts as
//        bought), else {"result": 0, "errMsg": ...}
class TeachingService {
public:
    static void install(DevServer &server, const ServiceData &data, std::shared_ptr<PointsLedger> points);
};

} // namespace devserver
