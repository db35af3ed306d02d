#include "books/ChapterDownload.h"

#include "Tool/ToolClass.h"
#include "books/BookFlash.h"
#include "data/DOVDataBase.h"
#include "data/ServerConfig.h"
#include "model/BookReplies.h"

#include "platform/net/RequestAddress.h"

#include <QFileInfo>

QString ChapterDownload::folder()
{
    return ToolClass::getDownloadFolderPathWithName(QStringLiteral("Download"));
}

QString ChapterDownload::filePath(const ChapterModel &chapter)
{
    const QUrl address = platform::RequestAddress::fromText(BookReplies::audioAddress(ServerConfig::BookBaseURL(), chapter));
    return QStringLiteral("%1/%2").arg(folder(), QFileInfo(address.path()).fileName());
}

bool ChapterDownload::hasAudio(const ChapterModel &chapter)
{
    // An address without a file name names the server's folder, not a recording.
    return !chapter.audioUrl().trimmed().isEmpty() && !filePath(chapter).endsWith(QLatin1Char('/'));
}

void ChapterDownload::start(const std::shared_ptr<BookListenModel> &book, const std::shared_ptr<ChapterModel> &chapter,
                            BookTableWrites::Event event, qint64 index, const std::function<void()> &done)
{
    if (!book || !chapter)
        return;
    if (!hasAudio(*chapter)) {
        BookFlash::show(QStringLiteral("没有音频数据"));
        return;
    }
    const QString target = filePath(*chapter);
    if (ToolClass::isFileExistAtFilePath(target)) {
        BookFlash::show(QStringLiteral("已下载"));
        return;
    }
    BookFlash::show(QStringLiteral("已添加至下载列表"));
    ToolClass::downLoadFileWithURLString(BookReplies::audioAddress(ServerConfig::BookBaseURL(), *chapter), target,
                                         [book, chapter, event, index, done] {
                                             if (DOVDataBase *db = DOVDataBase::shareInstanceDB())
                                                 BookTableWrites::perform(*db, event, *book, chapter.get(), index);
                                             if (done)
                                                 done();
                                             BookFlash::show(QStringLiteral("%1下载完成").arg(chapter->chapterName()));
                                         });
}

void ChapterDownload::deleteFileWithChapterModel(const ChapterModel &chapter)
{
    const QString path = filePath(chapter);
    if (hasAudio(chapter) && ToolClass::isFileExistAtFilePath(path))
        ToolClass::removeFileAtFilePath(path);
}
