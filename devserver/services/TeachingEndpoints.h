#pragma once

// The teaching-content endpoints as they reach the devserver (role, then the literal path),
// shared by TeachingService and the tests. The education base ends in "/qovd_cms/" and the
// main site's is the site root, and the application's paths begin with "/", so they arrive
// with two slashes.
namespace devserver::TeachingEndpoints {

inline constexpr char kCatalogueRole[] = "education";
// A static route of education/teaching.routes.json: the bare array of module types.
inline constexpr char kModuleTypes[] = "/qovd_cms//getModuleTypeListToInterface";
inline constexpr char kModules[] = "/qovd_cms//getPhecmsModuleListToInterface";
inline constexpr char kColumns[] = "/qovd_cms//getPhecmsColumnListToInterface";
inline constexpr char kItems[] = "/qovd_cms//getPhecmsContentListToInterface";
inline constexpr char kItemText[] = "/qovd_cms//getPhecmsContentInfoToInterface";

// Per item, on the education server: bare integers.
inline constexpr char kItemPointsRole[] = "education";
inline constexpr char kItemCheck[] = "/qovd_cms//integralManager/isReadArticleToInterface.action";
inline constexpr char kItemCharge[] = "/qovd_cms//integralManager/insertIntegralDetail.action";

// Per literacy column, on the main site: an object each.
inline constexpr char kColumnPointsRole[] = "mainsite";
inline constexpr char kColumnCheck[] = "//integralManager/isReadArticleToInterface.action";
inline constexpr char kColumnCharge[] = "//integralManager/insertIntegralDetail.action";

// The demo data the service reads (education/...).
inline constexpr char kCatalogueFile[] = "education/teaching-catalogue.json";

} // namespace devserver::TeachingEndpoints
