#pragma once

// The region lists of the office server ("oa") and of the news and user server ("cms"),
// shared by RegionList and the tests.
namespace devserver::RegionListEndpoints {

inline constexpr char kList[] = "/velt_oa/city/list.action";
inline constexpr char kUserServerList[] = "/velt_cms4m/city/list.action";

} // namespace devserver::RegionListEndpoints
