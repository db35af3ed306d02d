/*
 * Decides whether a chapter can be downloaded, starts the transfer and records its end. start runs
 * its checks from the cheapest outcome to the real download, and each refusal past the null check
 * flashes its own message. The path helpers and the removal leave file naming to DownloadFiles, so
 * looking up, saving and deleting agree on where a chapter lies.
 */
#include "books/ChapterDownload.h"

#include "Tool/SafeFileName.h"
#include "Tool/ToolClass.h"
#include "books/BookFlash.h"
#include "data/DOVDataBase.h"
#include "data/DownloadFiles.h"
#include "data/ServerConfig.h"
#include "model/BookReplies.h"

#include <QFileInfo>

QString ChapterDownload::folder()
{
    return DownloadFiles::folder();
}

QString ChapterDownload::filePath(const ChapterModel &chapter)
{
    return DownloadFiles::chapterPath(chapter.bookCode(), chapter.chapterCode(), chapter.audioUrl());
}

bool ChapterDownload::hasAudio(const ChapterModel &chapter)
{
    // An address without a file name ("", a folder, "/..", "%2F") names no recording.
    return !chapter.audioUrl().trimmed().isEmpty() && !SafeFileName::lastSegment(chapter.audioUrl()).isEmpty();
}

void ChapterDownload::start(const std::shared_ptr<BookListenModel> &book, const std::shared_ptr<ChapterModel> &chapter,
                            BookTableWrites::Event event, qint64 index, const std::function<void()> &done)
{
    if (!book || !chapter)
        return;
    // Checked before the path is built, so that an empty path below can only be put down to the
    // chapter code.
    if (!hasAudio(*chapter)) {
        BookFlash::show(QStringLiteral("没有音频数据"));
        return;
    }
    const QString target = filePath(*chapter);
    if (target.isEmpty()) {
        // Audio, but no chapter code to name its file after.
        BookFlash::show(QStringLiteral("下载失败"));
        return;
    }
    // A folder of the same name doesn't count as a download.
    if (QFileInfo(target).isFile()) {
        BookFlash::show(QStringLiteral("已下载"));
        return;
    }
    BookFlash::show(QStringLiteral("已添加至下载列表"));
    // The shared pointers are captured by value, which keeps book and chapter alive until the
    // transfer ends.
    ToolClass::downLoadFileWithURLString(BookReplies::audioAddress(ServerConfig::BookBaseURL(), *chapter), target,
                                         [book, chapter, event, index, done] {
                                             if (DOVDataBase *db = DOVDataBase::shareInstanceDB())
                                                 BookTableWrites::perform(*db, event, *book, chapter.get(), index);
                                             // Runs after the write, so the callback can already
                                             // read the new state. It may come long after the
                                             // call: a callback that touches a screen must check
                                             // that the screen still exists.
                                             if (done)
                                                 done();
                                             BookFlash::show(QStringLiteral("%1下载完成").arg(chapter->chapterName()));
                                         });
}

void ChapterDownload::deleteFileWithChapterModel(const ChapterModel &chapter)
{
    // Only plain files go, never a folder; no path, nothing to remove.
    DownloadFiles::removeChapter(chapter.bookCode(), chapter.chapterCode(), chapter.audioUrl());
}
