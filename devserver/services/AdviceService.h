#pragma once

namespace devserver {

class DevServer;

// The advice board's server side: published advices paged in publication order (oldest
// first, so newly published ones come at the end), the current topic, and new advices kept
// back for review (paths in AdviceEndpoints.h). Starts with 45 published advices, some anonymous, some with replies.
//
//   POST //advice/getAdvicePaginationToInterface.action (main site) pageNumber pageSize
//        {"rows": [...], "total": N}
//   POST //topic/getTheOneTopic.action (main site)                   {"topic": {...}}
//   POST /velt_oa//advice/addAdviceToInterface.action                adviceContent [userCode]
//        {"result": 1}; an empty or over-long text gives {"result": 0}
//   POST //advice/publishPendingToInterface.action (main site)       the reviewer's step:
//        publishes every advice waiting for review; {"result": 1, "published": N}
class AdviceService {
public:
    static void install(DevServer &server);
};

} // namespace devserver
