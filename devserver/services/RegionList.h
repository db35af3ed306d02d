#pragma once

namespace devserver {

class DevServer;
class ServiceData;

// The office server's region tree (data/oa/regions.json), one level per request:
//   POST /velt_oa/city/list.action  [pid]  a bare array of the regions whose parentId is
//   pid ("0", the provinces, without pid): {"locationId","locationName","parentId","adminRegion"}
class RegionList {
public:
    static void install(DevServer &server, const ServiceData &data);
};

} // namespace devserver
