#pragma once

namespace devserver {

class DevServer;
class ServiceData;

// The audio-book server's four replies, from book/audiobooks.json in the data folder: a
// category tree, a few books written out with their chapters, and numbered books that fill
// one category to several pages. Read-only.
//
//   GET book/getBookListToInterface.action
//       isrecommend=1 | bestSeller=1 | newPublish=1 without pageNumber: the home's rows
//       (recommended books, most clicked first, newest first), finished flag as "isSend";
//       with pageNumber and pageSize (default 10): that page of categoryCode's books, of the
//       best sellers or of the new books, flag as "isend"; {"rows": [...], "total": N}
//   GET category/getBookCategoryListToInterface.action
//       the tree as a bare array ("childCategory" nested, empty, null or missing)
//   GET book/getBookAndChapterToInterface.action   bookCode
//       the book at the top level with "isend" and "chapters" (audioUrl
//       "upload/audio/chapter-NN.mp3"), "collectionCode" only for the first book; an unknown
//       code gets {}
//   GET book/getChapterContentToInterface.action   chapterCode
//       the chapter with "chapterContent"; an unknown code gets {}
class AudioBookService {
public:
    static void install(DevServer &server, const ServiceData &data);
};

} // namespace devserver
