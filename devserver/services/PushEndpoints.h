#pragma once

// The push gateway's endpoints on the "push" role (literal paths), shared by PushGateway,
// BroadcastPublisher and the tests. The push kit keeps its own path texts.
namespace devserver::PushEndpoints {

inline constexpr char kRole[] = "push";
inline constexpr char kBind[] = "/rest/bind";
inline constexpr char kTagList[] = "/rest/tag/list";
inline constexpr char kTagSet[] = "/rest/tag/set";
inline constexpr char kTagDel[] = "/rest/tag/del";
inline constexpr char kPoll[] = "/rest/poll";
// The operator's step: a quick broadcast to tags (see BroadcastPublisher).
inline constexpr char kPublish[] = "/rest/publish";

} // namespace devserver::PushEndpoints
