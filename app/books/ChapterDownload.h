#pragma once

#include "data/BookTableWrites.h"
#include "model/BookListenModel.h"
#include "model/ChapterModel.h"

#include <QString>
#include <functional>
#include <memory>

// Downloads of audio-book chapters into the Caches folder "Download", each file named after
// its book and chapter (DownloadFiles), so a chapter counts as downloaded only when its own
// file is there; the detail page and the reader both start them. A download outlives the
// screen that started it: its completion holds the book and the chapter, marks both
// downloaded and says "<chapter>下载完成". A failed download changes nothing and says nothing.
class ChapterDownload {
public:
    ChapterDownload() = delete;
    // <Caches>/Download, made when missing.
    static QString folder();
    // Where the chapter's file lies once downloaded; empty for a chapter without audio or
    // without a chapter code.
    static QString filePath(const ChapterModel &chapter);
    // Whether the chapter has audio: an address whose last segment names a file (not empty,
    // ".", "..", nor holding a separator once its escapes are resolved).
    static bool hasAudio(const ChapterModel &chapter);
    // "没有音频数据" for a chapter without audio; "下载失败" for one without a code; "已下载"
    // when its own file is there already; otherwise "已添加至下载列表" and the download.
    // `event` with `index` is what its completion writes (detail page or reader); `done` runs
    // after that write, for the screen to show the chapter downloaded.
    static void start(const std::shared_ptr<BookListenModel> &book, const std::shared_ptr<ChapterModel> &chapter,
                      BookTableWrites::Event event, qint64 index, const std::function<void()> &done = {});
    // Removes the chapter's file, under its own name or the old one (DownloadFiles), if it is
    // a plain file; a failure is ignored.
    static void deleteFileWithChapterModel(const ChapterModel &chapter);
};
