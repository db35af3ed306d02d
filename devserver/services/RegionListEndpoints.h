#pragma once

// The office server's region list ("oa"), shared by RegionList and the tests.
namespace devserver::RegionListEndpoints {

inline constexpr char kList[] = "/velt_oa/city/list.action";

} // namespace devserver::RegionListEndpoints
