#pragma once

// The account endpoints as they reach the devserver (literal paths), shared by
// AccountService and the tests. The application keeps its own path texts.
namespace devserver::AccountEndpoints {

// The news-and-user server ("cms") and the office server ("oa") answer the same login.
inline constexpr char kCmsLogin[] = "/velt_cms4m/retailUserManager/userLoginToInterface.action";
inline constexpr char kOaLogin[] = "/velt_oa//retailUserManager/userLoginToInterface.action";
inline constexpr char kRegister[] = "/velt_cms4m/retailUserManager/userRegToInterface.action";          // cms
inline constexpr char kChangePassword[] = "/velt_cms4m/retailUserManager/editUserPassToInterface";    // cms
inline constexpr char kSign[] = "/velt_oa//protocolManager/signProtocolToInterface.action";           // oa
inline constexpr char kOrgList[] = "/velt_oa//organizationManager/getOrgListToInterface.action";      // oa
inline constexpr char kRoleList[] = "/velt_oa//roleManager/getRoleListToInterface.action";            // oa
inline constexpr char kApply[] = "/velt_oa//organizationManager/applyOrganizationToInterface.action"; // oa

} // namespace devserver::AccountEndpoints
