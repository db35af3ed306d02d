/*
 * Works the book's detail page as a reader would, by tapping its star, chapter rows and buttons,
 * and compares three things: what the widgets show, what the local database holds and which
 * requests reached the test server. Most of the state under test outlives a page, since the
 * collect flag and the downloaded chapters are stored and read again by a reopened page, by the
 * chapter rows and by the reader screen. Tests therefore wait for page animations to stop and for
 * alerts to close before they read a star or tap again. Where something must not happen, they wait
 * a short fixed time before checking that it did not.
 */
#include "AudioBookScreenTest.h"
#include "support/PlayMark.h"
#include "support/ShownTexts.h"
#include "support/StarLook.h"

#include "books/BookBadge.h"
#include "books/BookImage.h"
#include "books/BookListenDetailViewController.h"
#include "books/BookListenReaderViewController.h"
#include "books/ChapterDownload.h"

#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

using testsupport::ScreenDriver;
using testsupport::StarLook;

class BookListenDetailViewControllerTest : public AudioBookScreenTest {
protected:
    BookListenDetailViewController *open(const QString &code) { return openDetail(code); }
    ChapterTableViewCell *row(BookListenDetailViewController *detail, int i) { return chapterRow(detail, i); }
    // Backs out of whatever was pushed over the page.
    void backTo(BookListenDetailViewController *detail)
    {
        // Goes straight to the page however many screens lie above it, and unlike a tap on the
        // reader's back button it is not followed by a wait for running animations.
        detail->navigationController()->popToViewController(detail, false);
        ScreenDriver::settle();
    }
};

TEST_F(BookListenDetailViewControllerTest, TheFetchedBookShowsItsHeaderIntroductionAndChapters)
{
    auto *detail = open("B001");
    EXPECT_EQ(detail->title(), "简介");
    // The code given to open() has to arrive as the bookCode parameter of the detail request.
    EXPECT_EQ(requestsTo(kDetail).first().query.value("bookCode").toString(), "B001");
    ASSERT_NE(detail->model(), nullptr);
    const auto &book = *detail->model();
    ChapterHeaderView *header = detail->headerView();
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->bookTitleLabel()->text(), "小松鼠找朋友");
    EXPECT_EQ(header->chapterCountLabel()->text(), "10");
    EXPECT_EQ(header->authorLabel()->text(), book.author());
    // The flag is read the other way round from the category list's rows, where 1 is finished and
    // 0 is serialising. Here 0 is finished and 1, as in B002 below, is serialising, so the two
    // mappings cannot be merged.
    EXPECT_EQ(BookImage::name(header->isEndImageView()), BookBadge::finished()) << "0 is finished on this page";
    EXPECT_EQ(header->bookImageView()->imageURL().toString(), ServerConfig::BookBaseURL() + book.imgUrl());
    EXPECT_EQ(BookImage::name(header->collectButton()), "收藏wd.png");
    EXPECT_EQ(detail->introView()->contentLabel()->text(), "【简介】" + book.introduction());
    ASSERT_EQ(detail->numberOfRowsInSection(detail->tableView(), 0), 10);
    EXPECT_EQ(row(detail, 9)->titleLabel()->text(), "好朋友");

    // The three parts are stacked without gaps: header 0 to 110, closed introduction 110 to 210,
    // and the table takes the rest. A view 700 high leaves 490 for the table.
    const int w = detail->view()->width(), h = detail->view()->height();
    EXPECT_EQ(header->geometry(), QRect(0, 0, w, 110));
    EXPECT_EQ(detail->introView()->geometry(), QRect(0, 110, w, 100));
    EXPECT_EQ(detail->tableView()->geometry(), QRect(0, 210, w, h - 210));

    // The serialising book B002 (flag 1).
    auto *other = open("B002");
    // Opening a second book gives a second page object, so the header is read from that one and
    // not from the first.
    EXPECT_EQ(BookImage::name(other->headerView()->isEndImageView()), BookBadge::serialising());
}

TEST_F(BookListenDetailViewControllerTest, TheIntroductionOpensAndClosesWithItsButton)
{
    auto *detail = open("B001");
    IntroduceView *intro = detail->introView();
    QPushButton *button = intro->openButton();
    EXPECT_EQ(button->text(), "【展开】");
    EXPECT_EQ(intro->contentLabel()->height(), 64);
    // The height the whole text needs at the label's present width, with no limit on the height.
    // It is measured after the page is laid out, because the width decides how many lines there
    // are.
    const int text = platform::TextMetrics::size(intro->contentLabel()->text(), intro->contentLabel()->font(),
                                                 QSize(intro->contentLabel()->width(), QWIDGETSIZE_MAX), true)
                         .height();
    ScreenDriver::tap(button);
    EXPECT_EQ(button->text(), "【收起】");
    // Opened, the introduction is the text plus 120 and its label the text plus 80. A text 90 high
    // gives 210 and 170, and the table moves down to 110 + 210 = 320.
    EXPECT_DOUBLE_EQ(detail->introHeight(), text + 120);
    EXPECT_EQ(intro->height(), text + 120);
    EXPECT_EQ(intro->contentLabel()->height(), text + 80);
    EXPECT_EQ(detail->tableView()->y(), 110 + text + 120);
    ScreenDriver::tap(button);
    EXPECT_EQ(button->text(), "【展开】");
    // Closing goes back to the fixed heights of 100 and 64, whatever the length of the text, and
    // the table returns to 110 + 100 = 210.
    EXPECT_DOUBLE_EQ(detail->introHeight(), 100);
    EXPECT_EQ(intro->contentLabel()->height(), 64);
    EXPECT_EQ(detail->tableView()->y(), 210);
}

TEST_F(BookListenDetailViewControllerTest, CollectFlipsTheStoredFlagAndTheReopenedPageShowsIt)
{
    auto *detail = open("B002");
    shown.mark();
    ScreenDriver::tap(detail->headerView()->collectButton());
    // The tap on the star is enough to have the book in the database; nothing has to be read or
    // downloaded first. The pointer is checked here because the next line dereferences it.
    ASSERT_NE(storedBook("B002"), nullptr);
    EXPECT_EQ(storedBook("B002")->isCollect(), "Y");
    EXPECT_EQ(BookImage::name(detail->headerView()->collectButton()), "收藏—点击.png");
    EXPECT_TRUE(shown.alertTitles().isEmpty()) << "no message";

    // A new page object for the same book, so a filled star here has to come from the stored flag
    // and not from the state of the first page's button.
    auto *again = open("B002");
    EXPECT_EQ(BookImage::name(again->headerView()->collectButton()), "收藏—点击.png");
    ScreenDriver::tap(again->headerView()->collectButton());
    // Un-collecting writes "N" into the stored book and keeps the row, which is why it can still
    // be looked up and set to "Y" again.
    EXPECT_EQ(storedBook("B002")->isCollect(), "N");
    EXPECT_EQ(BookImage::name(again->headerView()->collectButton()), "收藏wd.png");
    ScreenDriver::tap(again->headerView()->collectButton());
    EXPECT_EQ(storedBook("B002")->isCollect(), "Y");
}

// 简介 coming back from the reader shows the collect made there, and each tap then changes
// what the star shows and what is stored: an outline for not collected, filled for
// collected, at the same size and place.
TEST_F(BookListenDetailViewControllerTest, TheStarShowsTheStoredStateWhenThePageComesBackAndAfterEachTap)
{
    auto *detail = open("B002");
    QPushButton *star = detail->headerView()->collectButton();
    // Taken before anything is collected; every later look is compared with this one for size and
    // place.
    const StarLook empty = StarLook::of(star);
    EXPECT_FALSE(empty.filled) << qPrintable(empty.describe());

    ScreenDriver::tapRow(detail->tableView(), {0, 0});
    // The reader slides in, so it is looked up only after no animation is running.
    ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::running() == 0; }));
    auto *reader = dynamic_cast<BookListenReaderViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(waitForRequestsTo(kChapter, 1));
    ASSERT_TRUE(settled());
    ScreenDriver::tap(reader->bookUnderView()->collectButton());
    ASSERT_EQ(storedBook("B002")->isCollect(), "Y");
    // The reader confirms a collect with an alert that closes by itself; the back button is tapped
    // only after it has gone.
    ASSERT_TRUE(testsupport::waitFor([] { return alertTitles().isEmpty(); }, 5000));
    ScreenDriver::tap(reader->bookNaviView()->backButton());
    ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::running() == 0; }));
    ASSERT_EQ(ScreenDriver::visibleScreen(), detail);
    ScreenDriver::settle();

    // The same button as at the start, since the page was kept under the reader. Its picture has
    // to have been refreshed when the page came back.
    const StarLook collected = StarLook::of(star);
    EXPECT_TRUE(collected.filled) << "back from the reader: " << qPrintable(collected.describe());
    EXPECT_TRUE(StarLook::samePlace(empty, collected)) << qPrintable(empty.describe() + " then " + collected.describe());
    // The book is collected at this point, so the taps run N, Y, N. Each one is checked in the
    // database as well as in the picture, so neither can change without the other.
    struct Tap {
        const char *name;
        const char *stored;
        bool filled;
    } taps[] = {{"first tap", "N", false}, {"second tap", "Y", true}, {"third tap", "N", false}};
    for (const Tap &t : taps) {
        ScreenDriver::tap(star);
        EXPECT_EQ(storedBook("B002")->isCollect(), t.stored) << t.name;
        const StarLook look = StarLook::of(star);
        EXPECT_EQ(look.filled, t.filled) << t.name << ": " << qPrintable(look.describe());
        EXPECT_TRUE(StarLook::samePlace(empty, look)) << t.name << ": " << qPrintable(look.describe());
    }
}

// A chapter without audio: its row's button says so, fetches nothing and stores nothing.
TEST_F(BookListenDetailViewControllerTest, TheDownloadButtonOfAChapterWithoutAudioSaysSo)
{
    // Only the first chapter has an empty audioUrl. The second has a normal one, so the book as a
    // whole is not without audio and the answer has to depend on the row.
    const QVariantList chapters{
        QVariantMap{{"chapterCode", "B009-C01"}, {"chapterName", "无声的一章"}, {"bookCode", "B009"}, {"audioUrl", ""}},
        QVariantMap{{"chapterCode", "B009-C02"}, {"chapterName", "有声的一章"}, {"bookCode", "B009"},
                    {"audioUrl", "upload/audio/chapter-02.mp3"}},
    };
    reply(kDetail, devserver::Reply::json(QVariantMap{{"bookCode", "B009"}, {"bookName", "半本有声书"}, {"chapterCount", 2},
                                                      {"imgUrl", "upload/cover/B009.jpg"},
                                                      {"chapters", chapters}}));
    auto *detail = open("B009");
    ASSERT_EQ(detail->numberOfRowsInSection(detail->tableView(), 0), 2);
    // Cleared once the page has loaded, so that whatever is logged from here on was caused by the
    // tap.
    server().clearRequests();
    shown.mark();
    ScreenDriver::tap(row(detail, 0)->downloadButton());
    EXPECT_TRUE(shown.waitForAlert("没有音频数据")) << qPrintable(shown.alertTitles().join(", "));
    // Gives a wrongly started download time to show itself, as the checks below are all for things
    // that must be absent.
    QTest::qWait(300);
    EXPECT_FALSE(shown.alertTitles().contains("已添加至下载列表"));
    EXPECT_TRUE(server().requests("book", path("")).isEmpty());
    EXPECT_EQ(db().selectChapterModelByChapterCode("B009-C01"), nullptr);
}

TEST_F(BookListenDetailViewControllerTest, ARowButtonDownloadsTheChapterThenOpensItAndAFileOnDiskIsNotFetchedAgain)
{
    auto *detail = open("B004");
    const auto chapter = detail->model()->chaptersArray()[1];
    // The path is worked out from the chapter alone: a folder below the test home's
    // Library/Caches/Download, then chapter_ with the book code and the chapter code, here
    // chapter_B004_B004-C02.mp3.
    const QString file = ChapterDownload::filePath(*chapter);
    EXPECT_TRUE(file.startsWith(QDir(home()).filePath("Library/Caches/Download/")));
    EXPECT_TRUE(file.endsWith("/chapter_B004_B004-C02.mp3")) << qPrintable(file);

    shown.mark();
    ScreenDriver::tap(row(detail, 1)->downloadButton());
    EXPECT_TRUE(shown.waitForAlert("已添加至下载列表"));
    // Two alerts come in turn, one when the download is queued and this one when it is done. The
    // file and the stored chapter are looked at only after the second.
    ASSERT_TRUE(waitForAlert(chapter->chapterName() + "下载完成"));
    EXPECT_TRUE(QFile::exists(file));
    const auto stored = db().selectChapterModelByChapterCode(chapter->chapterCode());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->isDownload(), "Y");
    // Downloading and collecting are separate flags, so a download leaves the chapter uncollected.
    EXPECT_EQ(stored->isCollect(), "N");
    EXPECT_TRUE(stored->chapterContent().isEmpty()) << "the page's list holds no text";
    // The book is stored along with its chapter, which is how it comes to be listed among the
    // downloaded books. It does not count as read.
    ASSERT_NE(storedBook("B004"), nullptr);
    EXPECT_EQ(db().selectBookModelsDownload().size(), 1);
    EXPECT_TRUE(db().selectBookModelsRead().isEmpty());
    // The confirmations close themselves.
    EXPECT_TRUE(testsupport::waitFor([] { return alertTitles().isEmpty(); }, 5000));

    // Stored as downloaded: the row shows the play picture once configured again, and its
    // button opens the reader at that chapter.
    detail->tableView()->reloadData();
    ScreenDriver::settle();
    EXPECT_EQ(BookImage::name(row(detail, 1)->downloadButton()), "播放fl.png");
    // The neighbouring row keeps the download picture, so the state belongs to the chapter and not
    // to the book.
    EXPECT_EQ(BookImage::name(row(detail, 0)->downloadButton()), "下载—点击.png");
    // The same button as before: for a stored chapter it opens the reader and no longer downloads.
    ScreenDriver::tap(row(detail, 1)->downloadButton());
    auto *reader = dynamic_cast<BookListenReaderViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->index(), 1);
    // Compared by pointer, so the reader works on the page's own chapter object and not on a copy.
    EXPECT_EQ(reader->chapterModel(), chapter);
    backTo(detail);

    // A file already there but not stored: "已下载" and nothing is fetched.
    const auto first = detail->model()->chaptersArray()[0];
    // The file is written by hand and no database row is made, so the answer can only come from
    // looking at the disk. QFile::open() creates no folders, so the target folder has to exist by
    // now.
    QFile already(ChapterDownload::filePath(*first));
    ASSERT_TRUE(already.open(QIODevice::WriteOnly));
    already.write("kept");
    already.close();
    server().clearRequests();
    shown.mark();
    ScreenDriver::tap(row(detail, 0)->downloadButton());
    EXPECT_TRUE(shown.waitForAlert("已下载"));
    QTest::qWait(300);
    // section('/', -1) keeps what follows the last slash, so upload/audio/chapter-02.mp3 becomes
    // chapter-02.mp3 and the prefix is put back in front.
    EXPECT_TRUE(server().requests("book", path("upload/audio/") + first->audioUrl().section('/', -1)).isEmpty());
    // Finding the file does not store the chapter either; the row stays as absent as it was.
    EXPECT_EQ(db().selectChapterModelByChapterCode(first->chapterCode()), nullptr);
}

TEST_F(BookListenDetailViewControllerTest, AFailedDownloadChangesNothing)
{
    auto *detail = open("B005");
    const auto chapter = detail->model()->chaptersArray()[0];
    // Only this chapter's audio answers 404; the detail page was already loaded normally. The
    // temporary byte array behind constData() lives until the end of the whole statement, so
    // path() reads a valid string.
    server().setReply("book", "GET", path(("upload/audio/" + chapter->audioUrl().section('/', -1)).toUtf8().constData()),
                      devserver::Reply::json(QVariantMap{{"error", 1}}, 404));
    shown.mark();
    ScreenDriver::tap(row(detail, 0)->downloadButton());
    // The request has to be seen first. Without that, the checks below would also pass if the tap
    // had done nothing at all.
    ASSERT_TRUE(testsupport::waitFor([&] { return !server().requests("book", path("upload/audio/") + chapter->audioUrl().section('/', -1)).isEmpty(); }));
    // Time for the failed reply to be handled. Afterwards there is no file, no stored chapter, no
    // stored book and no completion alert.
    QTest::qWait(500);
    EXPECT_FALSE(QFile::exists(ChapterDownload::filePath(*chapter)));
    EXPECT_EQ(db().selectChapterModelByChapterCode(chapter->chapterCode()), nullptr);
    EXPECT_EQ(storedBook("B005"), nullptr);
    EXPECT_FALSE(shown.alertTitles().contains(chapter->chapterName() + "下载完成"));
}

TEST_F(BookListenDetailViewControllerTest, RowsAndTheListenButtonOpenTheReaderAndABookWithoutChaptersOpensNothing)
{
    auto *detail = open("B001");
    ScreenDriver::tapRow(detail->tableView(), {0, 2});
    auto *reader = dynamic_cast<BookListenReaderViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->index(), 2);
    // The reader is handed the page's model itself, so both screens share one book object.
    EXPECT_EQ(reader->bookModel(), detail->model());
    EXPECT_EQ(reader->chapterModel()->bookCode(), "B001");
    // The reader's own requests are allowed to finish before it is popped.
    ASSERT_TRUE(settled());
    backTo(detail);
    // The header's second button starts the first chapter: it shows the play mark.
    EXPECT_EQ(testsupport::PlayMark::on(detail->headerView()->downloadButton()), "play");
    ScreenDriver::tap(detail->headerView()->downloadButton());
    reader = dynamic_cast<BookListenReaderViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(reader, nullptr);
    // The reader is at chapter 0 although chapter 2 was the last one opened, so the button does
    // not resume.
    EXPECT_EQ(reader->index(), 0);
    ASSERT_TRUE(settled());
    backTo(detail);

    auto *empty = open("B003");
    EXPECT_TRUE(empty->headerView()->isVisible());
    EXPECT_TRUE(empty->introView()->isVisible());
    // A book without chapters is still a valid reply: the page appears with an empty table, and
    // the button has no first chapter to open, so the page stays on top.
    EXPECT_EQ(empty->numberOfRowsInSection(empty->tableView(), 0), 0);
    ScreenDriver::tap(empty->headerView()->downloadButton());
    EXPECT_EQ(ScreenDriver::visibleScreen(), empty);
}

TEST_F(BookListenDetailViewControllerTest, BadDetailRepliesShowTheMessageAndLeaveThePageHidden)
{
    struct Case {
        const char *name;
        devserver::Reply reply;
        bool message;
    };
    // A bare list is good JSON but not the object the page needs, so it counts as a failure like
    // the three above it. Bad chapters inside a proper object do not: the entries that cannot be
    // read are left out and the book is shown with no rows.
    const QList<Case> cases{
        {"no reply", devserver::Reply::drop(), true},
        {"an error status", devserver::Reply::json(QVariantMap{{"error", 1}}, 500), true},
        {"not JSON", devserver::Reply::raw("<html>", "text/html"), true},
        {"a bare list", devserver::Reply::json(QVariantList{1}), true},
        {"chapters of wrong kinds", devserver::Reply::json(QVariantMap{{"bookCode", "X"}, {"chapters", QVariantList{1, "a"}}}), false},
        {"chapters an object", devserver::Reply::json(QVariantMap{{"bookCode", "X"}, {"chapters", QVariantMap{{"a", 1}}}}), false},
    };
    for (const Case &c : cases) {
        reply(kDetail, c.reply);
        shown.mark();
        auto *detail = open("B001");
        if (c.message) {
            EXPECT_TRUE(shown.waitForOverlay("网络有问题请稍候再试")) << c.name;
        }
        // The text has no comma, unlike the category screen's message, so the two strings are not
        // interchangeable.
        EXPECT_EQ(shown.toasts(), c.message ? QStringList{"网络有问题请稍候再试"} : QStringList()) << c.name;
        // Header and table follow the same rule: they stay hidden after a failure and are visible
        // once a book object has arrived, even with no chapters.
        EXPECT_EQ(detail->headerView()->isVisible(), !c.message) << c.name;
        EXPECT_EQ(detail->tableView()->isVisible(), !c.message) << c.name;
        if (!c.message) {
            EXPECT_EQ(detail->numberOfRowsInSection(detail->tableView(), 0), 0) << c.name;
        }
    }
}

TEST_F(BookListenDetailViewControllerTest, AGivenDownloadedBookIsShownWithoutARequest)
{
    auto book = std::make_shared<BookListenModel>();
    book->setBookCode("B001");
    book->setBookName("小松鼠找朋友");
    book->setIntroduction("简介");
    auto chapter = std::make_shared<ChapterModel>();
    chapter->setChapterCode("B001-C03");
    chapter->setChapterName("小刺猬");
    book->setChaptersArray({chapter});
    auto *detail = new BookListenDetailViewController;
    // Both the flag and the model are set before the page is shown, since the choice between
    // fetching and using the given book has been made by the time it appears.
    detail->setIsDownload(true);
    detail->setModel(book);
    showInTabs(detail);
    // A short wait, so that a request sent late would still be caught by the next check.
    QTest::qWait(200);
    EXPECT_TRUE(requestsTo(kDetail).isEmpty());
    EXPECT_TRUE(detail->headerView()->isVisible());
    // The table lists just the one chapter it was given, not the ten the server has for B001.
    EXPECT_EQ(detail->numberOfRowsInSection(detail->tableView(), 0), 1);
    EXPECT_EQ(row(detail, 0)->titleLabel()->text(), "小刺猬");
}

// A book has one collect state: 简介's star, the reader's star on every chapter and 我的→收藏
// agree, whichever of them collected or un-collected it.
TEST_F(BookListenDetailViewControllerTest, EveryStarOfABookShowsItsOneCollectState)
{
    auto *detail = open("B002");
    QPushButton *star = detail->headerView()->collectButton();
    // Opens chapter i from its row, as a person does, and reads the reader's star.
    auto readerStar = [&](int i) {
        // The helper runs several times in this test, so it waits for one chapter request more
        // than were logged before the tap.
        const qsizetype asked = requestsTo(kChapter).size();
        ScreenDriver::tapRow(detail->tableView(), {0, i});
        EXPECT_TRUE(testsupport::waitFor([] { return platform::Animation::running() == 0; }));
        auto *reader = dynamic_cast<BookListenReaderViewController *>(ScreenDriver::visibleScreen());
        // A lambda that returns a value cannot use ASSERT, so a missing reader is only noted here
        // and each caller stops on the null pointer.
        EXPECT_NE(reader, nullptr);
        EXPECT_TRUE(waitForRequestsTo(kChapter, asked + 1));
        EXPECT_TRUE(settled());
        return reader;
    };
    auto back = [&](BookListenReaderViewController *reader) {
        ScreenDriver::tap(reader->bookNaviView()->backButton());
        EXPECT_TRUE(testsupport::waitFor([] { return platform::Animation::running() == 0; }));
        ScreenDriver::settle();
    };
    // B002 is the one book this test touches, so a collected list of exactly one means it is
    // collected.
    auto collectedInMine = [&] { return db().selectBookModelsCollect().size() == 1; };

    // Collected on 简介: the reader's star is filled on a chapter never collected in it.
    ScreenDriver::tap(star);
    ASSERT_TRUE(StarLook::of(star).filled);
    BookListenReaderViewController *reader = readerStar(1);
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(StarLook::of(reader->bookUnderView()->collectButton()).filled) << "第2章 after 简介 collected";
    shown.mark();
    ScreenDriver::tap(reader->bookUnderView()->collectButton());
    // The reader's star does not toggle: on a collected book it only says so. The next tap on 简介
    // bears this out, as it empties the star, which it could not do had the reader un-collected
    // the book.
    EXPECT_TRUE(shown.waitForAlert("已收藏"));
    ASSERT_TRUE(testsupport::waitFor([] { return alertTitles().isEmpty(); }, 5000));
    back(reader);

    // Un-collected on 简介: no chapter's star stays filled, and a tap collects again.
    ScreenDriver::tap(star);
    ASSERT_FALSE(StarLook::of(star).filled);
    EXPECT_FALSE(collectedInMine());
    reader = readerStar(0);
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(StarLook::of(reader->bookUnderView()->collectButton()).filled) << "第1章 after 简介 un-collected";
    shown.mark();
    ScreenDriver::tap(reader->bookUnderView()->collectButton());
    // With the book not collected, the same star collects it and gives a different alert from the
    // one before.
    EXPECT_TRUE(shown.waitForAlert("收藏成功"));
    EXPECT_TRUE(collectedInMine()) << "what the reader's star shows is in 我的→收藏";
    // The star is read once the flash that covers it has gone.
    ASSERT_TRUE(testsupport::waitFor([] { return alertTitles().isEmpty(); }, 5000));
    EXPECT_TRUE(StarLook::of(reader->bookUnderView()->collectButton()).filled);
    back(reader);
    EXPECT_TRUE(StarLook::of(star).filled) << "简介 back from the reader";

    // Un-collected once more on 简介: the chapter collected in the reader shows the outline.
    ScreenDriver::tap(star);
    // Chapter 0 again, the one whose star was tapped in the reader. The book's state has to win
    // over anything remembered for that chapter.
    reader = readerStar(0);
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(StarLook::of(reader->bookUnderView()->collectButton()).filled) << "第1章 collected in the reader before";
    EXPECT_FALSE(collectedInMine());
    back(reader);
}

// A chapter downloaded from its row shows so at once, and opened from that row its text is
// fetched and shown as for a chapter opened any other way.
TEST_F(BookListenDetailViewControllerTest, ADownloadedRowShowsItAtOnceAndOpensItsChapterWithItsText)
{
    // The reply carries a text of its own, so finding it in the reader later proves that it came
    // from this request.
    reply(kChapter, devserver::Reply::json(QVariantMap{{"chapterContent", "服务器上的正文"}, {"chapterCode", "B004-C02"}}));
    auto *detail = open("B004");
    const auto chapter = detail->model()->chaptersArray()[1];
    ChapterTableViewCell *cell = row(detail, 1);
    ScreenDriver::tap(cell->downloadButton());
    ASSERT_TRUE(waitForAlert(chapter->chapterName() + "下载完成"));
    ScreenDriver::settle();
    // No reloadData() is called in this test, so the row has to change its picture by itself when
    // the download ends. The row is looked up again here and the earlier cell pointer is not
    // reused.
    EXPECT_EQ(BookImage::name(row(detail, 1)->downloadButton()), "播放fl.png") << "the row shows the download done";
    EXPECT_EQ(testsupport::PlayMark::on(row(detail, 1)->downloadButton()), "play");
    ASSERT_TRUE(testsupport::waitFor([] { return alertTitles().isEmpty(); }, 5000));

    // Removes the download's own audio request from the log. Left in, it would make the final
    // check fail, which demands that opening the chapter fetches no audio.
    server().clearRequests();
    ScreenDriver::tap(row(detail, 1)->downloadButton());
    ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::running() == 0; }));
    auto *reader = dynamic_cast<BookListenReaderViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(waitForRequestsTo(kChapter, 1));
    EXPECT_EQ(requestsTo(kChapter).first().query.value("chapterCode").toString(), "B004-C02");
    // The request is logged before its reply has been shown, so the text is waited for. A chapter
    // with its audio on disk still needs the server for its text.
    EXPECT_TRUE(testsupport::waitFor([&] { return reader->textView()->toPlainText() == "服务器上的正文"; }));
    EXPECT_TRUE(server().requests("book", path("upload/audio/") + chapter->audioUrl().section('/', -1)).isEmpty())
        << "its file plays, not the stream";
}

} // namespace
