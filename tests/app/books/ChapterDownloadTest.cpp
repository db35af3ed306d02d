// Audio-book chapter downloads as a person meets them: which chapter says 已下载, which file
// it keeps, and what a deletion in 我的 takes with it, against addresses the server sends.
#include "AudioBookScreenTest.h"

#include "books/BookImage.h"
#include "books/BookMineViewController.h"
#include "books/ChapterDownload.h"
#include "books/MyBookCell.h"
#include "books/bannerView.h"
#include "core/DOVSegment.h"

#include "platform/app/ApplicationHome.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

namespace {

using testsupport::ScreenDriver;

class ChapterDownloadTest : public AudioBookScreenTest {
protected:
    // The row's picture once the page configures it again from the tables.
    QString rowPicture(BookListenDetailViewController *detail, int i)
    {
        detail->tableView()->reloadData();
        ScreenDriver::settle();
        return BookImage::name(chapterRow(detail, i)->downloadButton());
    }
    // Taps a row's download button and answers the confirmations the tap showed.
    QStringList tapDownload(BookListenDetailViewController *detail, int i)
    {
        ChapterTableViewCell *row = chapterRow(detail, i);
        shown.mark();
        ScreenDriver::tap(row->downloadButton());
        return shown.alertTitles();
    }
    static QString downloadFolder() { return platform::ApplicationHome::caches() + "/Download"; }
};

const struct Hostile {
    const char *name;
    const char *audioUrl;
} kHostile[] = {
    {"dot dot", "upload/audio/.."},
    {"dot", "upload/audio/."},
    {"escaped dot dot", "upload/audio/%2e%2e"},
    {"escaped upper-case dot dot", "upload/audio/%2E%2E"},
    {"escaped slash", "upload/audio/%2F"},
    {"escaped climb", "upload/audio/..%2F..%2Fchapter-01.mp3"},
    {"escaped backslash", "upload/audio/..%5C.."},
    {"folder", "upload/audio/"},
};

// Addresses that name a folder: no chapter says 已下载, nothing is fetched or stored, and the
// page never shows such a chapter as downloaded.
TEST_F(ChapterDownloadTest, AChapterWhoseAddressNamesAFolderIsNeverDownloaded)
{
    // A download the person already has: it must stay whatever the server sends.
    ASSERT_TRUE(testsupport::writeFile(downloadFolder() + "/kept.mp3", "kept"));
    QVariantList chapters;
    for (const Hostile &h : kHostile)
        chapters << QVariantMap{{"chapterCode", QStringLiteral("H9-%1").arg(chapters.size())},
                                {"chapterName", h.name},
                                {"bookCode", "H9"},
                                {"audioUrl", h.audioUrl}};
    reply(kDetail, devserver::Reply::json(QVariantMap{{"bookCode", "H9"}, {"bookName", "敌意地址"},
                                                      {"chapterCount", chapters.size()}, {"chapters", chapters}}));
    auto *detail = openDetail("H9");
    ASSERT_EQ(detail->numberOfRowsInSection(detail->tableView(), 0), int(std::size(kHostile)));
    server().clearRequests();
    for (int i = 0; i < int(std::size(kHostile)); ++i) {
        const QStringList titles = tapDownload(detail, i);
        EXPECT_FALSE(titles.contains("已下载")) << kHostile[i].name;
        EXPECT_FALSE(titles.contains("已添加至下载列表")) << kHostile[i].name;
        EXPECT_TRUE(titles.contains("没有音频数据")) << kHostile[i].name << ": " << qPrintable(titles.join(", "));
        EXPECT_TRUE(testsupport::waitFor([] { return alertTitles().isEmpty(); }, 5000));
        EXPECT_EQ(rowPicture(detail, i), "下载—点击.png") << kHostile[i].name;
        EXPECT_TRUE(ChapterDownload::filePath(*detail->model()->chaptersArray()[i]).isEmpty()) << kHostile[i].name;
    }
    EXPECT_TRUE(server().requests("book", path("upload/audio/")).isEmpty());
    EXPECT_TRUE(db().selectBookModelsDownload().isEmpty());
    EXPECT_EQ(testsupport::fileContent(downloadFolder() + "/kept.mp3"), "kept");
}

// Stored downloads whose addresses name a folder (as an earlier server could have sent
// them): clearing them in 我的 → 下载 removes no folder, and the other downloads stay.
TEST_F(ChapterDownloadTest, ClearingDownloadsWithFolderAddressesRemovesNoFolder)
{
    ASSERT_TRUE(testsupport::writeFile(downloadFolder() + "/kept.mp3", "kept"));
    ASSERT_TRUE(testsupport::writeFile(platform::ApplicationHome::caches() + "/DataCaches/cached.mp3", "cached"));
    BookListenModel book;
    book.setBookCode("H9");
    book.setBookName("敌意地址");
    db().insertBookModel(book, "N", "Y", "N", 0);
    int n = 0;
    for (const Hostile &h : kHostile) {
        ChapterModel chapter;
        chapter.setChapterCode(QStringLiteral("H9-%1").arg(n++));
        chapter.setChapterName(h.name);
        chapter.setBookCode("H9");
        chapter.setAudioUrl(h.audioUrl);
        db().insertChapterModel(chapter, "N", "Y");
    }
    auto *mine = showInTabs(new BookMineViewController);
    ScreenDriver::click(mine->segment(), mine->segment()->imageViews()[1]->geometry().center());
    ScreenDriver::settle();
    ASSERT_EQ(mine->downloadBooksArray().size(), 1);
    ScreenDriver::tap(mine->rightButton());
    ScreenDriver::tap(mine->editBar()->clearAllButton());
    EXPECT_TRUE(mine->downloadBooksArray().isEmpty());
    EXPECT_TRUE(db().selectBookModelsDownload().isEmpty());
    EXPECT_TRUE(QFileInfo(downloadFolder()).isDir()) << "the Download folder";
    EXPECT_EQ(testsupport::fileContent(downloadFolder() + "/kept.mp3"), "kept");
    EXPECT_EQ(testsupport::fileContent(platform::ApplicationHome::caches() + "/DataCaches/cached.mp3"), "cached");
}

// 小松鼠找朋友 第4章 and 狐狸和葡萄 第1章 have one address (chapter-04.mp3): each is
// downloaded on its own, into its own file, and each book's 我的 → 下载 holds its own.
TEST_F(ChapterDownloadTest, TwoChaptersWithOneAddressAreDownloadedEachIntoItsOwnFile)
{
    auto *squirrel = openDetail("B001");
    const auto fourth = squirrel->model()->chaptersArray()[3];
    ASSERT_EQ(fourth->audioUrl(), "upload/audio/chapter-04.mp3") << "the demo data's shared address";
    EXPECT_TRUE(tapDownload(squirrel, 3).contains("已添加至下载列表"));
    ASSERT_TRUE(waitForAlert(fourth->chapterName() + "下载完成"));
    ASSERT_TRUE(testsupport::waitFor([] { return alertTitles().isEmpty(); }, 5000));

    auto *fox = openDetail("B004");
    const auto first = fox->model()->chaptersArray()[0];
    ASSERT_EQ(first->audioUrl(), fourth->audioUrl());
    EXPECT_EQ(rowPicture(fox, 0), "下载—点击.png");
    const QStringList titles = tapDownload(fox, 0);
    EXPECT_FALSE(titles.contains("已下载")) << "the other book's chapter was downloaded, not this one";
    EXPECT_TRUE(titles.contains("已添加至下载列表")) << qPrintable(titles.join(", "));
    ASSERT_TRUE(waitForAlert(first->chapterName() + "下载完成"));
    EXPECT_EQ(rowPicture(fox, 0), "播放fl.png");

    const QString foxFile = ChapterDownload::filePath(*first);
    const QString squirrelFile = ChapterDownload::filePath(*fourth);
    EXPECT_NE(foxFile, squirrelFile);
    EXPECT_TRUE(QFileInfo(foxFile).isFile());
    EXPECT_TRUE(QFileInfo(squirrelFile).isFile());
    QStringList bookCodes;
    for (const auto &b : db().selectBookModelsDownload())
        bookCodes << b->bookCode();
    bookCodes.sort();
    EXPECT_EQ(bookCodes, (QStringList{"B001", "B004"}));
    ASSERT_EQ(db().selectDownloadChapterModelByBookCode("B004").size(), 1);
    EXPECT_EQ(db().selectDownloadChapterModelByBookCode("B004").first()->chapterCode(), first->chapterCode());

    // Clearing one book's downloads in 我的 leaves the other's file.
    ASSERT_TRUE(testsupport::waitFor([] { return alertTitles().isEmpty(); }, 5000));
    auto *mine = showInTabs(new BookMineViewController);
    ScreenDriver::click(mine->segment(), mine->segment()->imageViews()[1]->geometry().center());
    ScreenDriver::settle();
    const auto books = mine->downloadBooksArray();
    ASSERT_EQ(books.size(), 2);
    const int squirrelRow = books[0]->bookCode() == "B001" ? 0 : 1;
    ScreenDriver::tap(mine->rightButton());
    ScreenDriver::tap(dynamic_cast<MyBookCell *>(mine->tableView()->cellForRowAtIndexPath({0, squirrelRow}))->selectButton());
    ScreenDriver::tap(mine->editBar()->deleteButton());
    EXPECT_FALSE(QFileInfo::exists(squirrelFile));
    EXPECT_TRUE(QFileInfo(foxFile).isFile()) << "狐狸和葡萄 第1章 keeps its own download";
}

} // namespace
