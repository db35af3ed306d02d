#pragma once

// The advice board's endpoints as they reach the devserver (role, then the literal path),
// shared by AdviceService and the tests. The application keeps its own path texts; these
// are what its requests must arrive as. The main site's base is a site root ending in "/"
// and the paths begin with "/", so they arrive with two slashes.
namespace devserver::AdviceEndpoints {

inline constexpr char kPageRole[] = "mainsite";
inline constexpr char kPage[] = "//advice/getAdvicePaginationToInterface.action";
inline constexpr char kTopicRole[] = "mainsite";
inline constexpr char kTopic[] = "//topic/getTheOneTopic.action";
inline constexpr char kSendRole[] = "oa";
inline constexpr char kSend[] = "/velt_oa//advice/addAdviceToInterface.action";
// The reviewer's step of the stand-in (no client of the application calls it).
inline constexpr char kPublishPendingRole[] = "mainsite";
inline constexpr char kPublishPending[] = "//advice/publishPendingToInterface.action";

} // namespace devserver::AdviceEndpoints
