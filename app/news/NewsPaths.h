/*
 * Gives the news screens one shared set of request paths, so a changed server route is edited in
 * one place; inline constexpr lets several sources include them without duplicate definitions.
 */
#pragma once

// The news server's paths (after CMSBaseURL) that the article page, the gallery and the
// comment screens ask.
namespace NewsPaths {

// Each path starts with a slash and is plain ASCII, so QString::fromLatin1 converts it without
// loss before it goes to DOVDataService::requestWithURL.
inline constexpr char kIsFavourite[] = "/articlefavoritesmanager/isArticleFavoriteToInterface.action";
inline constexpr char kInsertFavourite[] = "/articlefavoritesmanager/insertFavoritesToInterface.action";
inline constexpr char kDeleteFavourite[] = "/articlefavoritesmanager/deleteFavoritesToInterface.action";
inline constexpr char kComments[] = "/appCmsArticleCommentarymanager/getCommentaryActionByArtId.action";
inline constexpr char kCommentAction[] = "/appCmsUserCommentarymanager/insertUserCommentary.action";
inline constexpr char kWriteComment[] = "/appCmsArticleCommentarymanager/insertCommentary.action";
inline constexpr char kPictures[] = "/articleimagemanager/getArticlesImagesToInterface.action";
inline constexpr char kSections[] = "/sectionmanager/getSectionByAreaToInterface.action";
inline constexpr char kArticles[] = "/articlemanager/getArticlesToInterface.action";
inline constexpr char kBanners[] = "/articlemanager/getRecommendArticleImagesToInterface.action";
inline constexpr char kAreas[] = "/areamanager/getAreasToInterface.action";

} // namespace NewsPaths
