#pragma once

// The news server's endpoints as they reach the devserver's cms role ("/velt_cms4m" and a
// path beginning with "/"), shared by NewsService and the tests.
namespace devserver::NewsEndpoints {

inline constexpr char kRole[] = "cms";
inline constexpr char kSections[] = "/velt_cms4m/sectionmanager/getSectionByAreaToInterface.action";
inline constexpr char kArticles[] = "/velt_cms4m/articlemanager/getArticlesToInterface.action";
inline constexpr char kBanners[] = "/velt_cms4m/articlemanager/getRecommendArticleImagesToInterface.action";
inline constexpr char kPictures[] = "/velt_cms4m/articleimagemanager/getArticlesImagesToInterface.action";
inline constexpr char kIsFavourite[] = "/velt_cms4m/articlefavoritesmanager/isArticleFavoriteToInterface.action";
inline constexpr char kInsertFavourite[] = "/velt_cms4m/articlefavoritesmanager/insertFavoritesToInterface.action";
inline constexpr char kDeleteFavourite[] = "/velt_cms4m/articlefavoritesmanager/deleteFavoritesToInterface.action";
inline constexpr char kComments[] = "/velt_cms4m/appCmsArticleCommentarymanager/getCommentaryActionByArtId.action";
inline constexpr char kCommentAction[] = "/velt_cms4m/appCmsUserCommentarymanager/insertUserCommentary.action";
inline constexpr char kWriteComment[] = "/velt_cms4m/appCmsArticleCommentarymanager/insertCommentary.action";
inline constexpr char kAreas[] = "/velt_cms4m/areamanager/getAreasToInterface.action";

// A test's switch: the next channel replies of an area come from this list (form or query
// field "areaId", and "result": JSON text of the channel list); "areaId" alone goes back
// to the demo list.
inline constexpr char kSetChannels[] = "/velt_cms4m/test/setChannels";

} // namespace devserver::NewsEndpoints
