#pragma once

namespace devserver {

class DevServer;
class ServiceData;

// The region trees, one level per request: the regions whose parentId is "pid" ("0", the
// provinces, without pid), each {"locationId","locationName","parentId","adminRegion"}.
//   POST /velt_oa/city/list.action     [pid]  from data/oa/regions.json, a bare array
//   *    /velt_cms4m/city/list.action  [pid]  from data/cms/city_list.json's "rows", as
//                                             {"rows": [...]}; only where that file exists
class RegionList {
public:
    static void install(DevServer &server, const ServiceData &data);
};

} // namespace devserver
