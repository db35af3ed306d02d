#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace devserver {

class DevServer;
class ServiceData;

// The area news feed on the cms role (paths in NewsEndpoints.h), from the demo data in
// cms/news.json (channels per area, the article kinds of every channel). State lives
// in memory: favourites per user and article, comments with their counts, praise, tread and
// report per user and comment.
//
//   GET  sections   areaId, valueKey: {"VALUEKEY": N, "result": [channels of the area]};
//                   an unknown area gives an empty "result"
//   GET  articles   page (from 1), rows, sectionId: {"total": N, "rows": [...]}
//   GET  banners    sectionId: {"result": [banners]}
//   GET  pictures   articleId: {"result": [{IMAGETITLE, IMAGEPATH, IMAGEDESC}]}, at most "rows"
//   GET  favourite state / insert / delete   articleId, userId: {"result": "0"/"1"}; insert
//                   and delete without a "userId" answer "0"
//   GET  comments   page, rows (10), articleId, userId: {"total": N, "rows": [...]}, newest
//                   first; PRAISE/TREAD "Y" for what that user did
//   POST comment action   commentaryId, userId, actionType "1"/"2"/"3": {"result": "success"},
//                   "error_praise"/"error_tread"/"error_report" on a repeat, "error_request"
//                   for an unknown comment, type or a missing user
//   POST write      content, anonymousType, articleId, userId, userName: {"result": "success"},
//                   "word_error" for a refused word, "fail" for a text over 500 characters or
//                   no user
//   GET  article/ID.html, ad/ID.html   the pages (an article links to the next one)
// The area list and two pages that fail (page/never.html, page/broken.html) are plain
// routes in cms/news.routes.json.
class NewsService {
public:
    static void install(DevServer &server, const ServiceData &data);

    // The words a comment may not hold.
    static QStringList refusedWords();
    static constexpr int kMaxCommentLength = 500;
};

} // namespace devserver
