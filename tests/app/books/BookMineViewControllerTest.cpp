#include "AudioBookScreenTest.h"
#include "support/LayoutCheck.h"

#include "books/BookBadge.h"
#include "books/BookImage.h"
#include "books/BookListenDetailViewController.h"
#include "books/BookMineViewController.h"
#include "books/ChapterDownload.h"
#include "core/DOVSegment.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

using testsupport::ScreenDriver;

// One book to store. collect, download and read are "Y" or "N" and decide which lists it appears
// in; the flags are independent, so a book can be in several lists or in none.
struct Seed {
    QString code;
    QString collect, download, read;
    // The history row shows this number: 3 gives "读到3节".
    qint64 readCount;
    // 1 gives the badge of a book still being serialised, 0 that of a finished one.
    qint64 isSend;
    // Chapters as "collect/download" flags.
    QStringList chapters;
};

// chapterOf() is what ties the helpers together: seed(), fileOf() and chapterFlags() rebuild a
// chapter from its book code and index, so a test can name a chapter by those two without keeping
// paths or keys.
class BookMineViewControllerTest : public AudioBookScreenTest {
protected:
    // Books and chapters in the tables, with the files of the downloaded chapters.
    void seed(const QList<Seed> &seeds)
    {
        for (const Seed &s : seeds) {
            BookListenModel book;
            book.setBookCode(s.code);
            book.setBookName(QStringLiteral("书") + s.code);
            // Five more than the seeded chapters, so the book's stated count differs from the rows
            // in the table and a label using the wrong one is caught. K1 has one row and must show
            // 6.
            book.setChapterCount(s.chapters.size() + 5);
            book.setIsSend(s.isSend);
            book.setImgUrl(QStringLiteral("upload/images/%1-300x400.png").arg(s.code.toLower()));
            db().insertBookModel(book, s.collect, s.download, s.read, s.readCount);
            for (int i = 0; i < s.chapters.size(); ++i) {
                const ChapterModel chapter = chapterOf(s.code, i);
                // "Y/N" splits into collect "Y" and download "N". Both halves are needed, as a
                // string without the slash would leave flags[1] out of range.
                const QStringList flags = s.chapters[i].split('/');
                db().insertChapterModel(chapter, flags[0], flags[1]);
                if (flags[1] == "Y") {
                    // A downloaded chapter is a flag in the table and a file on disk, and the
                    // delete tests check both. Opening for writing truncates, so a file left from
                    // an earlier round is simply written anew.
                    QFile file(ChapterDownload::filePath(chapter));
                    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                    file.write("mp3");
                }
            }
        }
    }
    // The index counts from 0 and the names from 1: ("D2", 1) gives code "D2-C2" and address
    // "upload/audio/D2-2.mp3". The old-file-name test builds its paths from the last part of that
    // address, so the two must change together.
    static ChapterModel chapterOf(const QString &code, int i)
    {
        ChapterModel chapter;
        chapter.setChapterCode(QStringLiteral("%1-C%2").arg(code).arg(i + 1));
        chapter.setChapterName(QStringLiteral("第%1章").arg(i + 1));
        chapter.setBookCode(code);
        chapter.setAudioUrl(QStringLiteral("upload/audio/%1-%2.mp3").arg(code).arg(i + 1));
        return chapter;
    }
    static bool fileOf(const QString &code, int i) { return QFile::exists(ChapterDownload::filePath(chapterOf(code, i))); }
    // Uses the same "collect/download" form as Seed. A chapter without a row gives an empty
    // string, which can't be mistaken for "N/N".
    static QString chapterFlags(const QString &code, int i)
    {
        const auto c = db().selectChapterModelByChapterCode(chapterOf(code, i).chapterCode());
        return c ? c->isCollect() + "/" + c->isDownload() : QString();
    }
    // No request is waited for, because the lists come from the local tables.
    BookMineViewController *open()
    {
        auto *mine = showInTabs(new BookMineViewController);
        ScreenDriver::settle();
        return mine;
    }
    // The segment as a person taps it.
    void chooseSegment(BookMineViewController *mine, int i)
    {
        // The click goes to the segment as a whole, at the centre of part i, so the segment itself
        // has to work out which part was hit.
        const auto parts = mine->segment()->imageViews();
        ScreenDriver::click(mine->segment(), parts[i]->geometry().center());
        ScreenDriver::settle();
    }
    MyBookCell *row(BookMineViewController *mine, int i)
    {
        // MyBookCell is enough to reach selectButton() in each list; tests that need a label cast
        // further to the cell type of that list. The result is null if the row's cell is of
        // another type.
        return dynamic_cast<MyBookCell *>(mine->tableView()->cellForRowAtIndexPath({0, i}));
    }
    static QStringList codes(const BookMineViewController::Books &books)
    {
        QStringList out;
        for (const auto &b : books)
            out << b->bookCode();
        return out;
    }
};

TEST_F(BookMineViewControllerTest, TheThreeListsComeFromTheTablesWithTheirRows)
{
    // K1 and K3 are collected, K2 is downloaded, and K2 and K3 are read. The overlaps show that
    // each list goes by its own flag.
    seed({{"K1", "Y", "N", "N", 0, 1, {"Y/N"}},
          {"K2", "N", "Y", "Y", 3, 0, {"N/Y", "N/Y", "N/N"}},
          {"K3", "Y", "N", "Y", 1, 0, {}}});
    auto *mine = open();
    EXPECT_EQ(mine->title(), "我的");
    EXPECT_EQ(mine->tvcNumber(), 0);
    EXPECT_EQ(codes(mine->collectBooksArray()), (QStringList{"K1", "K3"}));
    auto *collected = dynamic_cast<MyCollectTableViewCell *>(row(mine, 0));
    ASSERT_NE(collected, nullptr);
    EXPECT_EQ(collected->height(), 100);
    EXPECT_EQ(collected->titleLabel()->text(), "书K1");
    EXPECT_EQ(collected->chapterCountLabel()->text(), "6");
    EXPECT_EQ(BookImage::name(collected->isEndIV()), BookBadge::serialising()) << "1 is serialising here";
    EXPECT_EQ(BookImage::name(dynamic_cast<MyCollectTableViewCell *>(row(mine, 1))->isEndIV()), BookBadge::finished());
    EXPECT_EQ(collected->myImageView()->imageURL().toString(), ServerConfig::BookBaseURL() + "upload/images/k1-300x400.png");
    // Selecting belongs to edit mode, which is off when the screen opens.
    EXPECT_FALSE(collected->selectButton()->isVisible());

    chooseSegment(mine, 1);
    EXPECT_EQ(mine->tvcNumber(), 1);
    EXPECT_EQ(codes(mine->downloadBooksArray()), QStringList{"K2"});
    auto *downloaded = dynamic_cast<MyDownloadTableViewCell *>(row(mine, 0));
    ASSERT_NE(downloaded, nullptr);
    // This label counts downloaded chapters: two of K2's three rows carry the flag, while the
    // book's own count is 8.
    EXPECT_EQ(downloaded->chapterCountLabel()->text(), "共2章");

    chooseSegment(mine, 2);
    EXPECT_EQ(mine->tvcNumber(), 2);
    EXPECT_EQ(codes(mine->historyBooksArray()), (QStringList{"K2", "K3"}));
    auto *history = dynamic_cast<MyHistoryTableViewCell *>(row(mine, 0));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->readCountLabel()->text(), "读到3节");
}

TEST_F(BookMineViewControllerTest, DeletingTheSecondAndThirdDownloadsResetsExactlyThoseAndRemovesTheirFiles)
{
    // Both orders are tried because rows are marked by position. Once row 1 is removed, D3 moves
    // from 2 to 1, so a delete that worked through remembered positions could hit the wrong book
    // or run past the end.
    for (const QList<int> &order : {QList<int>{1, 2}, QList<int>{2, 1}}) {
        seed({{"D1", "N", "Y", "N", 0, 0, {"N/Y"}}, {"D2", "N", "Y", "N", 0, 0, {"N/Y", "Y/Y"}}, {"D3", "N", "Y", "N", 0, 0, {"N/Y"}}});
        auto *mine = open();
        chooseSegment(mine, 1);
        ASSERT_EQ(codes(mine->downloadBooksArray()), (QStringList{"D1", "D2", "D3"}));
        // The right bar button turns on edit mode, which brings up the edit bar. The rows marked
        // after that are gathered in deleteArray().
        ScreenDriver::tap(mine->rightButton());
        EXPECT_TRUE(mine->isEdit());
        EXPECT_TRUE(mine->editBar()->isVisible());
        for (int i : order)
            ScreenDriver::tap(row(mine, i)->selectButton());
        EXPECT_EQ(mine->deleteArray().size(), 2);
        // Unmarking and marking again changes nothing.
        ScreenDriver::tap(row(mine, order[0])->selectButton());
        EXPECT_EQ(mine->deleteArray().size(), 1);
        ScreenDriver::tap(row(mine, order[0])->selectButton());
        ScreenDriver::tap(mine->editBar()->deleteButton());
        EXPECT_EQ(codes(mine->downloadBooksArray()), QStringList{"D1"});
        EXPECT_TRUE(mine->deleteArray().isEmpty());
        EXPECT_TRUE(mine->isEdit()) << "edit mode stays";
        // D1 was not marked, so its file and flags are the control for the checks on D2 and D3.
        EXPECT_TRUE(fileOf("D1", 0));
        EXPECT_FALSE(fileOf("D2", 0));
        EXPECT_FALSE(fileOf("D2", 1));
        EXPECT_FALSE(fileOf("D3", 0));
        // D2's second chapter was seeded as "Y/Y". Deleting the download clears the second flag
        // alone, so a chapter collected for itself stays collected.
        EXPECT_EQ(chapterFlags("D2", 1), "Y/N") << "the collected flag stays";
        EXPECT_EQ(chapterFlags("D1", 0), "N/Y");
        // The table is queried as well, since the screen's array could look right with nothing
        // stored.
        EXPECT_EQ(codes(db().selectBookModelsDownload()), QStringList{"D1"});
        ASSERT_NE(storedBook("D2"), nullptr) << "rows are never deleted";
        // Delete with nothing selected does nothing.
        ScreenDriver::tap(mine->editBar()->deleteButton());
        EXPECT_EQ(codes(mine->downloadBooksArray()), QStringList{"D1"});
        // The next round starts from clean tables.
        for (const QString code : {"D1", "D2", "D3"}) {
            // The second round seeds the same codes, so the books and chapters of this one have to
            // go first. Chapter index 1 was seeded for D2 alone; the loop simply asks for both
            // indexes in each book.
            db().deleteBookModelByBookCode(code);
            for (int i = 0; i < 2; ++i)
                db().deleteChapterModelByChapterCode(chapterOf(code, i).chapterCode());
        }
    }
}

// Chapters downloaded before files were named after their chapter lie under the address's
// last segment: deleting their book's download takes those files as well.
TEST_F(BookMineViewControllerTest, DeletingADownloadTakesChapterFilesKeptUnderTheirOldNames)
{
    // Seeded without chapters, so seed() writes no files under the present names. The chapters and
    // their old-style files are added by hand below.
    seed({{"O1", "N", "Y", "N", 0, 0, {}}, {"O2", "N", "Y", "N", 0, 0, {}}});
    const QString folder = ChapterDownload::folder();
    QStringList old;
    for (const QString code : {"O1", "O2"})
        for (int i = 0; i < 2; ++i) {
            // Chapter ("O1", 0) has the address "upload/audio/O1-1.mp3", so its old file is
            // "O1-1.mp3" in the download folder. The paths are gathered book by book: old[0] and
            // old[1] belong to O1, old[2] and old[3] to O2.
            db().insertChapterModel(chapterOf(code, i), "N", "Y");
            old << folder + QStringLiteral("/%1-%2.mp3").arg(code).arg(i + 1);
            QFile file(old.last());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("mp3");
        }
    auto *mine = open();
    chooseSegment(mine, 1);
    ASSERT_EQ(codes(mine->downloadBooksArray()), (QStringList{"O1", "O2"}));
    ScreenDriver::tap(mine->rightButton());
    ScreenDriver::tap(row(mine, 0)->selectButton());
    ScreenDriver::tap(mine->editBar()->deleteButton());
    EXPECT_EQ(codes(mine->downloadBooksArray()), QStringList{"O2"});
    EXPECT_FALSE(QFile::exists(old[0]));
    EXPECT_FALSE(QFile::exists(old[1]));
    EXPECT_TRUE(QFile::exists(old[2])) << "the other book's chapters stay";
    EXPECT_TRUE(QFile::exists(old[3]));

    // Clearing the whole list has to find the old names too, just as deleting a single book does.
    ScreenDriver::tap(mine->editBar()->clearAllButton());
    EXPECT_TRUE(mine->downloadBooksArray().isEmpty());
    // The whole folder is listed instead of the four known paths, so a file left under another
    // name fails as well, and the message names it.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << QDir(folder).entryList(QDir::Files).join(", ").toStdString();
}

TEST_F(BookMineViewControllerTest, ClearAllResetsOnlyTheFlagsOfTheShownList)
{
    // H1 carries all three flags and H2 just the read flag. Clearing the history must therefore
    // leave H1 in the other two lists, while H2 ends up in none.
    seed({{"H1", "Y", "Y", "Y", 4, 0, {"Y/Y", "Y/N"}}, {"H2", "N", "N", "Y", 2, 0, {}}});
    auto *mine = open();
    chooseSegment(mine, 2);
    ScreenDriver::tap(mine->rightButton());
    ScreenDriver::tap(mine->editBar()->clearAllButton());
    EXPECT_TRUE(mine->historyBooksArray().isEmpty());
    // The table asks this method for its rows, so it has to agree with the emptied array.
    EXPECT_EQ(mine->numberOfRowsInSection(mine->tableView(), 0), 0);
    EXPECT_TRUE(db().selectBookModelsRead().isEmpty());
    EXPECT_EQ(codes(db().selectBookModelsCollect()), QStringList{"H1"});
    EXPECT_EQ(codes(db().selectBookModelsDownload()), QStringList{"H1"});
    EXPECT_TRUE(mine->isEdit());

    // Switching segments leaves edit mode and the selection.
    chooseSegment(mine, 0);
    EXPECT_FALSE(mine->isEdit());
    EXPECT_FALSE(mine->editBar()->isVisible());
    ScreenDriver::tap(mine->rightButton());
    ScreenDriver::tap(row(mine, 0)->selectButton());
    EXPECT_EQ(mine->deleteArray().size(), 1);
    // One row is marked, yet clearing takes the whole list. The selection has to be emptied with
    // it, or it would still hold a book that is no longer listed.
    ScreenDriver::tap(mine->editBar()->clearAllButton());
    EXPECT_TRUE(db().selectBookModelsCollect().isEmpty());
    EXPECT_TRUE(mine->deleteArray().isEmpty());
    // Clearing the collections reaches the chapters as well: "Y/Y" becomes "N/Y" and "Y/N" becomes
    // "N/N". The downloaded file has to stay, because the download flag still promises it.
    EXPECT_EQ(chapterFlags("H1", 0), "N/Y") << "un-collected, still downloaded";
    EXPECT_EQ(chapterFlags("H1", 1), "N/N");
    EXPECT_TRUE(fileOf("H1", 0));
    EXPECT_EQ(codes(db().selectBookModelsDownload()), QStringList{"H1"});
}

TEST_F(BookMineViewControllerTest, RowsOpenTheDetailPageAndALaterCollectionIsListed)
{
    seed({{"B001", "N", "Y", "N", 0, 0, {"N/Y"}}});
    auto *mine = open();
    EXPECT_TRUE(mine->collectBooksArray().isEmpty());
    chooseSegment(mine, 1);
    ScreenDriver::tapRow(mine->tableView(), {0, 0});
    auto *detail = dynamic_cast<BookListenDetailViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(detail, nullptr);
    // Opened from the downloads, the page works from the tables: its one chapter is the seeded
    // one, and no detail request may go out.
    EXPECT_TRUE(detail->isDownload());
    ASSERT_NE(detail->model(), nullptr);
    EXPECT_EQ(detail->model()->chaptersArray().size(), 1);
    // The absence of a request can't be waited for, so a short pause gives a mistaken one time to
    // arrive before the check.
    QTest::qWait(100);
    EXPECT_TRUE(requestsTo(kDetail).isEmpty());
    // Collected on the page while "我的" is loaded.
    ScreenDriver::tap(detail->headerView()->collectButton());
    ScreenDriver::tap(ScreenDriver::findByName("leftButton"));
    ASSERT_EQ(ScreenDriver::visibleScreen(), mine);
    // The list can count as the visible screen while the page is still sliding away, so the
    // segment is not clicked until the movement has ended.
    ASSERT_TRUE(testsupport::waitFor([&] { return !mine->navigationController()->isAnimating(); }));
    EXPECT_EQ(storedBook("B001")->isCollect(), "Y");
    chooseSegment(mine, 2);
    EXPECT_EQ(mine->tvcNumber(), 2) << mine->segment()->selectedIndex();
    EXPECT_TRUE(mine->collectBooksArray().isEmpty()) << "a list not shown is read when its segment is chosen";
    chooseSegment(mine, 0);
    EXPECT_EQ(mine->tvcNumber(), 0) << mine->segment()->selectedIndex();
    EXPECT_EQ(codes(mine->collectBooksArray()), QStringList{"B001"});
    // The same book opened from the collections is not in download mode and asks the server. The
    // log was empty before, so the one request counted below belongs to this visit.
    ScreenDriver::tapRow(mine->tableView(), {0, 0});
    detail = dynamic_cast<BookListenDetailViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(detail->isDownload());
    EXPECT_EQ(detail->bookCode(), "B001");
    ASSERT_TRUE(waitForRequestsTo(kDetail, 1));
    ASSERT_TRUE(settled());
}

// 收藏 shows the collections as they are whenever 我的 is shown: a book collected or
// un-collected on its page in the first tab is listed, or gone, as soon as the 我 tab is chosen,
// and one un-collected on the page opened from the list is gone when the list shows again.
TEST_F(BookMineViewControllerTest, TheShownListFollowsWhatChangedWhileItWasAway)
{
    // The detail page sits in the first tab and the list in the second, each in its own navigation
    // controller, so both screens stay alive while the tabs change.
    auto *detail = new BookListenDetailViewController;
    detail->setBookCode("B001");
    auto *mine = new BookMineViewController;
    auto *tabs = new platform::TabBarController;
    tabs->setViewControllers({new BaseNavigationController(detail), new BaseNavigationController(mine)});
    ScreenDriver::show(tabs);
    ASSERT_TRUE(waitForRequestsTo(kDetail, 1));
    ASSERT_TRUE(settled());
    ScreenDriver::settle();
    const auto chooseTab = [&](int i) {
        ScreenDriver::click(tabs->tabButtons().at(i));
        ScreenDriver::settle();
    };
    // Titles are read from the cells and not from the array, so a list that was read again but not
    // redrawn is noticed.
    const auto listed = [&] {
        QStringList titles;
        for (int i = 0; i < mine->numberOfRowsInSection(mine->tableView(), 0); ++i)
            if (auto *cell = dynamic_cast<MyCollectTableViewCell *>(row(mine, i)))
                titles << cell->titleLabel()->text();
        return titles;
    };
    chooseTab(1);
    ASSERT_EQ(ScreenDriver::visibleScreen(), mine);
    EXPECT_TRUE(listed().isEmpty());

    // The order of the cases matters: the star toggles, so the first tap stores "Y" and the
    // second, on the same page, turns it back to "N".
    const struct {
        const char *name;
        QString stored;     // the book's flag after the star's tap
        qsizetype rows;     // what 收藏 lists then
    } cases[] = {{"collected on its page", "Y", 1}, {"un-collected on its page", "N", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        chooseTab(0);
        ASSERT_EQ(ScreenDriver::visibleScreen(), detail);
        ScreenDriver::tap(detail->headerView()->collectButton());
        // No book is seeded in this test, so the row has to come from the app itself. Without this
        // check the next line could follow a null pointer.
        ASSERT_NE(storedBook("B001"), nullptr);
        ASSERT_EQ(storedBook("B001")->isCollect(), c.stored);
        chooseTab(1);
        ASSERT_EQ(ScreenDriver::visibleScreen(), mine);
        EXPECT_EQ(listed().size(), c.rows) << listed().join(", ").toStdString();
        EXPECT_EQ(mine->collectBooksArray().size(), c.rows);
    }

    // Collected again, then un-collected on the page the list's row opens: back on the list,
    // it is gone.
    chooseTab(0);
    ScreenDriver::tap(detail->headerView()->collectButton());
    ASSERT_EQ(storedBook("B001")->isCollect(), "Y");
    chooseTab(1);
    ASSERT_EQ(listed().size(), 1);
    ScreenDriver::tapRow(mine->tableView(), {0, 0});
    auto *opened = dynamic_cast<BookListenDetailViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(opened, nullptr);
    // The first request came from the page in the first tab, the second is that of the page just
    // opened. Its star is tapped after the answer has been dealt with.
    ASSERT_TRUE(waitForRequestsTo(kDetail, 2));
    ASSERT_TRUE(settled());
    ScreenDriver::tap(opened->headerView()->collectButton());
    ASSERT_EQ(storedBook("B001")->isCollect(), "N");
    // The first tab holds a detail page too, so the back button is taken from the opened page
    // itself and can't be the other one's.
    ScreenDriver::tap(opened->navigationItem()->leftBarButtonItem()->button());
    ASSERT_TRUE(testsupport::waitFor([&] { return !mine->navigationController()->isAnimating(); }));
    ASSERT_EQ(ScreenDriver::visibleScreen(), mine);
    EXPECT_TRUE(listed().isEmpty()) << "the book un-collected on its page is still listed";
}

// The badge of a collected book is a word on a pill: shown at its picture's shape, never
// squeezed into a square, and clear of the row's other views.
TEST_F(BookMineViewControllerTest, TheCollectedRowsBadgeKeepsItsPicturesShape)
{
    // isSend 1 and 0 bring up the two badges, so both pictures are measured.
    seed({{"S1", "Y", "N", "N", 0, 1, {}}, {"S2", "Y", "N", "N", 0, 0, {}}});
    auto *mine = open();
    for (int i : {0, 1}) {
        auto *cell = dynamic_cast<MyCollectTableViewCell *>(row(mine, i));
        ASSERT_NE(cell, nullptr) << i;
        QLabel *badge = cell->isEndIV();
        const QSize picture = badge->pixmap().size();
        // An empty picture would make the ratio below a division by zero.
        ASSERT_FALSE(picture.isEmpty()) << i;
        const double shown = double(badge->width()) / badge->height();
        const double drawn = double(picture.width()) / picture.height();
        // Comparing ratios lets the badge be scaled but not stretched, and the 10 percent leaves
        // room for rounding to whole pixels. A 60x20 picture has the ratio 3 and passes from 2.7
        // to 3.3; squeezed into a 20x20 square it has the ratio 1 and fails.
        EXPECT_NEAR(shown, drawn, drawn * 0.1) << BookImage::name(badge).toStdString() << " shown " << badge->width() << "x"
                                               << badge->height();
        // The right shape is not enough: a badge reaching beyond the row's content would be cut
        // off.
        EXPECT_TRUE(cell->contentView()->rect().contains(badge->geometry())) << i;
        EXPECT_EQ(testsupport::LayoutCheck::overlaps(cell, {}), QStringList()) << i;
        // Pictures are saved only when the variable names a folder, as "collected-row-0.png" and
        // "collected-row-1.png". The result of save() is ignored, so a folder that can't be
        // written to does not fail the test.
        if (const QString shots = qEnvironmentVariable("ANLAN_TEST_SHOTS"); !shots.isEmpty())
            cell->grab().save(QStringLiteral("%1/collected-row-%2.png").arg(shots).arg(i));
    }
}

} // namespace
