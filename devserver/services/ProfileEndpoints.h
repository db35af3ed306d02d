#pragma once

// The personal profile's endpoints on the "cms" role (literal paths), shared by
// ProfileService and the tests. The application keeps its own path texts.
namespace devserver::ProfileEndpoints {

inline constexpr char kView[] = "/velt_cms4m/retailUserManager/viewUserInfoToInterface.action";
inline constexpr char kEdit[] = "/velt_cms4m/retailUserManager/editUserInfoToInterface.action";
inline constexpr char kExamRole[] = "/velt_cms4m/retailusermanager/updateUserExamRoleToInterface.action";
inline constexpr char kSchoolList[] = "/velt_cms4m/organizationManager/getSchoolList.action";
inline constexpr char kClassList[] = "/velt_cms4m/organizationManager/getClassList.action";

} // namespace devserver::ProfileEndpoints
