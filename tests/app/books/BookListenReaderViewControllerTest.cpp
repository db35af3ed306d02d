/*
 * Drives the audio-book reader in a shown window against a development server and checks what a
 * person would see and what gets stored. A test builds a book with bookOf, pushes the reader with
 * open, then taps, drags or calls the reader's engine callbacks directly, and reads back widgets,
 * messages, database rows and the server's request log. Moves between chapters are awaited by the
 * running total of chapter requests, so that log has to be cleared before a new case in a loop.
 * Messages pass quickly, so shown.mark() comes before the action whose message is awaited.
 */
#include "AudioBookScreenTest.h"
#include "support/LayoutCheck.h"
#include "support/PlayMark.h"
#include "support/PulseAudioServer.h"
#include "support/ShownTexts.h"
#include "support/StarLook.h"

#include "Tool/StreamAudioEngine.h"
#include "books/BookImage.h"
#include "books/BookListenReaderViewController.h"
#include "books/ChapterDownload.h"
#include "books/CateTableViewCell.h"
#include "devserver/services/MediaService.h"
#include "model/BookReplies.h"

#include "platform/app/Scheduler.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTextEdit>
#include <algorithm>
#include <functional>

namespace {

using testsupport::ScreenDriver;
using testsupport::StarLook;

// A book of n chapters as the detail page hands it over, without texts.
std::shared_ptr<BookListenModel> bookOf(const QString &code, int n)
{
    auto book = std::make_shared<BookListenModel>();
    book->setBookCode(code);
    book->setBookName(QStringLiteral("书") + code);
    for (int i = 1; i <= n; ++i) {
        auto chapter = std::make_shared<ChapterModel>();
        // Codes and file names count from 1 and are padded to two digits, while the reader's index
        // counts from 0: index 2 is B001-C03, 第3章 and chapter-03.mp3.
        chapter->setChapterCode(QStringLiteral("%1-C%2").arg(code).arg(i, 2, 10, QLatin1Char('0')));
        chapter->setChapterName(QStringLiteral("第%1章").arg(i));
        chapter->setBookCode(code);
        chapter->setAudioUrl(QStringLiteral("upload/audio/chapter-%1.mp3").arg(i, 2, 10, QLatin1Char('0')));
        book->chaptersArray().append(chapter);
    }
    return book;
}

// Adds to the shared screen fixture the steps these tests repeat: opening the reader at a chapter,
// listing the chapters requested, and waiting for a move to finish.
class BookListenReaderViewControllerTest : public AudioBookScreenTest {
protected:
    // Pushes a reader opened at a 0-based index and returns it once its first chapter has been
    // answered and its engine exists. Pass false for waitForChapter when no request or no engine
    // is to come, as with a stored chapter, a bad reply or missing audio; otherwise the waits
    // would run out and fail the test.
    BookListenReaderViewController *open(const std::shared_ptr<BookListenModel> &book, int index, bool waitForChapter = true)
    {
        // The reader is pushed over a page of the tab's stack, as the detail page does.
        auto *page = showInTabs(new BaseViewController);
        auto *reader = new BookListenReaderViewController;
        // Book, chapter and index are set separately and have to agree, and they are set before
        // the push so that the page has them when it appears.
        reader->setBookModel(book);
        reader->setChapterModel(book->chaptersArray().value(index));
        reader->setIndex(index);
        page->navigationController()->pushViewController(reader, false);
        ScreenDriver::settle();
        if (waitForChapter) {
            // These are EXPECT and not ASSERT because a fatal GoogleTest assertion returns without
            // a value, which a function returning a pointer cannot do. A failed wait is therefore
            // reported and the caller still gets the reader.
            EXPECT_TRUE(waitForRequestsTo(kChapter, 1));
            EXPECT_TRUE(settled());
            EXPECT_TRUE(testsupport::waitFor([&] { return reader->musicPlayer() != nullptr; }));
        }
        ScreenDriver::settle();
        return reader;
    }
    // The chapter codes taken from the logged requests, in the log's order and with repeats kept,
    // so a comparison with a list also catches a needless second fetch.
    QStringList chaptersAsked()
    {
        QStringList codes;
        for (const auto &r : requestsTo(kChapter))
            codes << r.query.value("chapterCode").toString();
        return codes;
    }
    // The chapter fetched after a move, and its engine made.
    bool waitForChapter(BookListenReaderViewController *reader, qsizetype asked)
    {
        // The count in asked is the total since the log was last cleared, with the opening
        // included: the first move after open waits for 2, the next for 3. The request alone does
        // not show that the page has changed, so the title must also match the name of the
        // reader's current chapter.
        return waitForRequestsTo(kChapter, asked) && settled() &&
               testsupport::waitFor([&] { return reader->bookNaviView()->title()->text() == reader->chapterModel()->chapterName(); });
    }
};

// A chapter without audio says so and shows the play mark, whichever way the person reaches
// it: never a clock standing still under the pause bars. A press on play says it again.
TEST_F(BookListenReaderViewControllerTest, AChapterWithoutAudioSaysSoAndShowsThePlayMarkHoweverItIsReached)
{
    struct Case {
        const char *name;
        int openAt;
        std::function<void(BookListenReaderViewController *)> reach; // none: opened on it
    };
    // The starting index differs so that each way ends on index 1, the chapter without audio: next
    // from 0, previous from 2, catalogue row 1 from 0, and the end of chapter 0 reported straight
    // to the reader.
    const Case cases[] = {
        {"opened on it", 1, nullptr},
        {"next", 0, [](BookListenReaderViewController *r) { ScreenDriver::tap(r->bookUnderView()->nextButton()); }},
        {"previous", 2, [](BookListenReaderViewController *r) { ScreenDriver::tap(r->bookUnderView()->lastButton()); }},
        {"the catalogue",
         0,
         [](BookListenReaderViewController *r) {
             ScreenDriver::tap(r->bookNaviView()->catelogueButton());
             ScreenDriver::tapRow(r->cateTableView()->tableView(), {0, 1});
         }},
        {"the end of the chapter before",
         0,
         [](BookListenReaderViewController *r) { r->engineDidChangePlayState(r->musicPlayer(), EnginePlayStateEnded); }},
    };
    const QString said = QStringLiteral("没有音频数据");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The message of the case before has gone.
        ASSERT_TRUE(testsupport::waitFor([&] { return !toasts().contains(said); }));
        // Clearing the log starts the count again for this case; without it the requests of the
        // case before would satisfy the waits at once.
        server().clearRequests();
        shown.mark();
        auto book = bookOf("B001", 3);
        book->chaptersArray()[1]->setAudioUrl(QString());
        // Opened directly on the silent chapter there is no engine to wait for, so open is told to
        // wait only when the case starts on a chapter with audio.
        BookListenReaderViewController *reader = open(book, c.openAt, c.reach != nullptr);
        if (c.reach) {
            // The chapter before plays, with the pause bars.
            ASSERT_EQ(testsupport::PlayMark::on(reader->bookUnderView()->playButton()), "pause");
            c.reach(reader);
        }
        // A case with a move has two requests, the opening and the move; the case opened on the
        // chapter has just one.
        ASSERT_TRUE(waitForChapter(reader, c.reach ? 2 : 1));
        ASSERT_EQ(reader->index(), 1);
        EXPECT_TRUE(shown.waitForOverlay(said)) << "toasts: " << qPrintable(shown.toasts().join(", "));
        ScreenDriver::settle();
        EXPECT_EQ(testsupport::PlayMark::on(reader->bookUnderView()->playButton()), "play");
        EXPECT_FALSE(reader->isPlay());
        EXPECT_EQ(reader->bookUnderView()->currentTimeLabel()->text(), "00:00");
        EXPECT_EQ(reader->bookUnderView()->durationLabel()->text(), "00:00");
        EXPECT_TRUE(reader->textView()->toPlainText().contains("第2章")) << "the text is there to read";
        // An empty audio address joined to the server's address would give the root itself, so a
        // request there would mean the reader tried to stream nothing.
        EXPECT_TRUE(server().requests("book", path("")).isEmpty()) << "no stream of the server's root";

        // The first message has to be gone before the press, or it could be taken for the answer
        // to the press.
        ASSERT_TRUE(testsupport::waitFor([&] { return !toasts().contains(said); }));
        shown.mark();
        ScreenDriver::tap(reader->bookUnderView()->playButton());
        EXPECT_TRUE(shown.waitForOverlay(said)) << "play pressed";
        EXPECT_EQ(testsupport::PlayMark::on(reader->bookUnderView()->playButton()), "play") << "play pressed";
        EXPECT_FALSE(reader->isPlay());
    }
}

// Audio the server does not have: once the engine gives up, the play mark, not the pause
// bars over a clock that stands still.
TEST_F(BookListenReaderViewControllerTest, AudioTheServerDoesNotHaveEndsOnThePlayMark)
{
    // Only the audio address answers 404. The chapter's text is still served, so open finishes its
    // waits and the failure comes from the engine alone.
    server().setReply("book", "GET", path("upload/audio/chapter-01.mp3"), devserver::Reply::json(QVariantMap{{"error", 1}}, 404));
    auto *reader = open(bookOf("B001", 2), 0);
    ASSERT_TRUE(testsupport::waitFor([&] { return reader->musicPlayer()->playState() == EnginePlayStateError; }));
    ScreenDriver::settle();
    EXPECT_EQ(testsupport::PlayMark::on(reader->bookUnderView()->playButton()), "play");
    EXPECT_FALSE(reader->isPlay());
}

// The collect star shows the stored state of the book being read: an outline until it is
// collected, filled after, at the same size and place, and on every chapter of that book.
TEST_F(BookListenReaderViewControllerTest, TheCollectStarIsAnOutlineUntilTheChapterIsCollectedThenFilledInItsPlace)
{
    auto book = bookOf("B004", 3);
    auto *reader = open(book, 0);
    // The bar and its star are the same widgets through the chapter changes below, so this one
    // pointer is read again after each move.
    QPushButton *star = reader->bookUnderView()->collectButton();
    // Taken before the tap, as the measure for both the fill and the place of the star afterwards.
    const StarLook empty = StarLook::of(star);
    EXPECT_FALSE(empty.filled) << qPrintable(empty.describe());
    ScreenDriver::tap(star);
    // Read straight after the tap with no wait, so the row has to be written by the time the tap
    // returns.
    ASSERT_EQ(db().selectChapterModelByChapterCode("B004-C01")->isCollect(), "Y");
    // The confirmation has to close first, since it would stand in the way of the taps that
    // follow.
    ASSERT_TRUE(testsupport::waitFor([] { return alertTitles().isEmpty(); }, 5000));
    const StarLook full = StarLook::of(star);
    EXPECT_TRUE(full.filled) << qPrintable(full.describe());
    EXPECT_TRUE(StarLook::samePlace(empty, full)) << qPrintable(empty.describe() + " then " + full.describe());

    // The book is collected, so the next chapter's star says so too, and so does the first again.
    ScreenDriver::tap(reader->bookUnderView()->nextButton());
    ASSERT_TRUE(waitForChapter(reader, 2));
    EXPECT_TRUE(StarLook::of(star).filled) << "the second chapter: " << qPrintable(StarLook::of(star).describe());
    ScreenDriver::tap(reader->bookUnderView()->lastButton());
    // Going back to the first chapter counts as a third request: a chapter already read is fetched
    // again.
    ASSERT_TRUE(waitForChapter(reader, 3));
    EXPECT_TRUE(StarLook::of(star).filled) << "the first again: " << qPrintable(StarLook::of(star).describe());
}

// The size chosen holds for every chapter of the reading, and the chooser marks it.
TEST_F(BookListenReaderViewControllerTest, TheChosenSizeHoldsForTheNextChapterAndTheChooserMarksIt)
{
    auto *reader = open(bookOf("B001", 3), 0);
    FontView *chooser = reader->fontView();
    ScreenDriver::tap(reader->bookNaviView()->fontButton());
    ScreenDriver::tap(chooser->cdButton());
    ASSERT_EQ(reader->textView()->property("fontSize").toInt(), 24);
    // The marker slides to the chosen size. Waiting until no animation runs keeps the next tap
    // from landing in the middle of the movement.
    ASSERT_TRUE(testsupport::waitFor([&] { return platform::Animation::running() == 0; }));
    ScreenDriver::tap(reader->bookNaviView()->fontButton());
    EXPECT_FALSE(chooser->isVisible());

    ScreenDriver::tap(reader->bookUnderView()->nextButton());
    ASSERT_TRUE(waitForChapter(reader, 2));
    EXPECT_EQ(reader->textView()->property("fontSize").toInt(), 24) << "the second chapter";
    // QFont gives a pixel size of -1 when the font was set in points, so whichever unit is in use
    // is read. Adding 0.5 before the cast rounds a point size to the nearest whole number instead
    // of cutting it.
    EXPECT_EQ(reader->textView()->font().pixelSize() > 0 ? reader->textView()->font().pixelSize()
                                                         : int(reader->textView()->font().pointSizeF() + 0.5),
              24);
    ScreenDriver::tap(reader->bookNaviView()->fontButton());
    ASSERT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->greenIV()->x(), chooser->cdButton()->x()) << "the chooser marks 超大";
    // Laid out again (a new width), it still marks the size in use.
    chooser->resize(chooser->width() - 10, chooser->height());
    EXPECT_EQ(chooser->greenIV()->x(), chooser->cdButton()->x());
}

// At the largest size the text keeps clear of the window's sides, and the sleep-timer strip
// stands on a ground of its own: what lies under it does not show through.
TEST_F(BookListenReaderViewControllerTest, TheTextKeepsMarginsAtTheLargestSizeAndTheTimerStripHidesWhatLiesUnder)
{
    // The 26 characters repeated 60 times give 1560 without a line break, so the lines wrap at the
    // full width and their outermost pixels show the real margins.
    QString dense;
    for (int i = 0; i < 60; ++i)
        dense += QStringLiteral("永远的森林里住着一只小松鼠和它的好朋友们每天一起玩耍");
    // The reply is set before open, because the reader asks for the chapter as it opens.
    reply(kChapter, devserver::Reply::json(QVariantMap{{"chapterCode", "B001-C01"}, {"chapterContent", dense}}));
    auto *reader = open(bookOf("B001", 3), 0);
    ScreenDriver::tap(reader->bookNaviView()->fontButton());
    ScreenDriver::tap(reader->fontView()->cdButton());
    ScreenDriver::tap(reader->bookNaviView()->fontButton());
    ScreenDriver::settle();
    QWidget *window = ScreenDriver::window();
    QTextEdit *text = reader->textView();
    const QRect textOnWindow(text->mapTo(window, QPoint(0, 0)), text->size());
    const QImage page = window->grab(textOnWindow).toImage();
    // The middle of the second pixel row stands for the background. This holds only while the text
    // starts lower than that row.
    const QColor ground = QColor::fromRgb(page.pixel(page.width() / 2, 1));
    // The bounds start inverted so that the first text pixel sets both. If none is found, right
    // stays at -1 and the assertion after the scan reports it instead of a false margin.
    int left = page.width(), right = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (testsupport::LayoutCheck::contrastRatio(QColor::fromRgb(page.pixel(x, y)), ground) >= 2) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    ASSERT_GE(right, 0) << "no text drawn";
    // Both margins count the empty columns up to the window's edge, not the text view's. In a
    // window 320 wide with the view at 0 and the last text pixel at 305, the right margin is 320 -
    // 1 - 305 = 14.
    const int fromLeft = textOnWindow.x() + left, fromRight = window->width() - 1 - (textOnWindow.x() + right);
    EXPECT_GE(fromLeft, 12) << "the text from the window's left side";
    EXPECT_GE(fromRight, 12) << "the text from the window's right side";

    // The timer strip over the dense text, then over a chapter without text: the same pixels.
    ScreenDriver::tap(reader->bookNaviView()->timeButton());
    TimeView *strip = reader->timeView();
    ASSERT_TRUE(strip->isVisible());
    const QRect stripOnWindow(strip->mapTo(window, QPoint(0, 0)), strip->size());
    // Without an overlap the two pictures would match whatever the strip's ground was, and the
    // comparison below would prove nothing.
    ASSERT_TRUE(textOnWindow.intersects(stripOnWindow)) << "the strip opens over the text";
    const QImage overText = window->grab(stripOnWindow).toImage();
    // The second chapter's reply has an empty text, so after the move only the strip's own drawing
    // should remain in the same rectangle.
    reply(kChapter, devserver::Reply::json(QVariantMap{{"chapterCode", "B001-C02"}, {"chapterContent", ""}}));
    ScreenDriver::tap(reader->bookUnderView()->nextButton());
    ASSERT_TRUE(waitForChapter(reader, 2));
    ASSERT_TRUE(strip->isVisible());
    ASSERT_TRUE(reader->textView()->toPlainText().isEmpty());
    ScreenDriver::settle();
    const QImage overNothing = window->grab(stripOnWindow).toImage();
    // A comparison adds 1 for a pixel that differs and 0 for one that does not, so the sum is the
    // number of changed pixels, and a single one fails the test.
    int differ = 0;
    for (int y = 0; y < overText.height(); ++y)
        for (int x = 0; x < overText.width(); ++x)
            differ += overText.pixel(x, y) != overNothing.pixel(x, y);
    EXPECT_EQ(differ, 0) << "pixels of the strip that change with the text under it";
}

// Follows one opening from end to end: the text request, the hidden bars, the history row, the
// stream, the play button both ways, and the bars restored on leaving.
TEST_F(BookListenReaderViewControllerTest, OpeningRecordsTheHistoryFetchesTheTextAndStreamsTheChapter)
{
    auto book = bookOf("B001", 4);
    auto *reader = open(book, 2);
    EXPECT_EQ(chaptersAsked(), QStringList{"B001-C03"});
    // Taken while the reader is on the stack, because the checks after leaving still need the
    // navigation controller.
    auto *nav = reader->navigationController();
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_FALSE(nav->interactivePopGestureEnabled());
    EXPECT_FALSE(tabs()->tabBar()->isVisible());
    const auto stored = db().selectBookModelsRead();
    ASSERT_EQ(stored.size(), 1);
    // This number is the chapter's place counted from 1, not how often the book was read: opening
    // at index 2 stores 3.
    EXPECT_EQ(stored.first()->readCount(), 3);
    EXPECT_EQ(reader->bookNaviView()->title()->text(), "第3章");
    EXPECT_TRUE(reader->textView()->toPlainText().contains("第3章 小刺猬")) << "the server's text of the chapter";
    EXPECT_EQ(reader->textView()->property("fontSize").toInt(), 18);
    EXPECT_EQ(reader->chapterModel()->chapterContent(), reader->textView()->toPlainText());
    EXPECT_FALSE(reader->isDownloadList());
    EXPECT_TRUE(reader->isPlay());
    // The picture shows what a press would do, not the present state, so a playing chapter carries
    // the pause picture.
    EXPECT_EQ(BookImage::name(reader->bookUnderView()->playButton()), "暂停bf.png");
    EXPECT_EQ(testsupport::PlayMark::on(reader->bookUnderView()->playButton()), "pause") << "what a press does";
    // The stream of the chapter's address goes to the server.
    const QString audio = path("upload/audio/chapter-03.mp3");
    // The stream starts on its own time after the page is up, so the request is waited for, not
    // looked up once.
    EXPECT_TRUE(testsupport::waitFor([&] { return !server().requests("book", audio).isEmpty(); }));

    ScreenDriver::tap(reader->bookUnderView()->playButton());
    EXPECT_FALSE(reader->isPlay());
    EXPECT_EQ(BookImage::name(reader->bookUnderView()->playButton()), "播放bf.png");
    EXPECT_EQ(testsupport::PlayMark::on(reader->bookUnderView()->playButton()), "play");
    ScreenDriver::tap(reader->bookUnderView()->playButton());
    EXPECT_TRUE(reader->isPlay());
    EXPECT_EQ(testsupport::PlayMark::on(reader->bookUnderView()->playButton()), "pause");

    // Leaving stops everything and gives the bars back.
    ScreenDriver::tap(reader->bookNaviView()->backButton());
    // Only the pointer's value is compared here; the reader has left the stack and should not be
    // used through it any more.
    EXPECT_NE(ScreenDriver::visibleScreen(), reader);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_TRUE(tabs()->tabBar()->isVisible());
}

// Walks from the first chapter to the last and tries one step beyond at both ends. A refused step
// leaves the index as it was and sends no request, which is why the totals below rise only with
// real moves.
TEST_F(BookListenReaderViewControllerTest, PreviousNextAndTheCatalogueMoveBetweenChaptersUpToTheEnds)
{
    auto book = bookOf("B001", 4);
    auto *reader = open(book, 0);
    BookUnderView *bar = reader->bookUnderView();
    shown.mark();
    ScreenDriver::tap(bar->lastButton());
    EXPECT_TRUE(shown.waitForOverlay("已经是第一曲"));
    // The whole list is compared, so a press at the start has to give exactly one message.
    EXPECT_EQ(shown.toasts(), QStringList{"已经是第一曲"});
    EXPECT_EQ(reader->index(), 0);

    // The catalogue lists every chapter; picking the third, then next, plays the fourth.
    ScreenDriver::tap(reader->bookNaviView()->catelogueButton());
    ASSERT_TRUE(reader->cateTableView()->isVisible());
    EXPECT_EQ(reader->cateTableView()->tableView()->numberOfRowsInSection(0), 4);
    // The table hands out its general cell type. The cast gives null if there is no cell for the
    // row or it is of another type, and the assertion stops the test before it is used.
    auto *cell = dynamic_cast<CateTableViewCell *>(reader->cateTableView()->tableView()->cellForRowAtIndexPath({0, 2}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->title()->text(), "第3章");
    ScreenDriver::tapRow(reader->cateTableView()->tableView(), {0, 2});
    // The total is 2 although three actions were made: the refused step back asked the server for
    // nothing.
    ASSERT_TRUE(waitForChapter(reader, 2));
    EXPECT_EQ(reader->index(), 2);
    ScreenDriver::tap(bar->nextButton());
    ASSERT_TRUE(waitForChapter(reader, 3));
    EXPECT_EQ(reader->index(), 3);
    // The jump goes from C01 to C03 with no request for C02, so the catalogue goes straight to the
    // chosen row.
    EXPECT_EQ(chaptersAsked(), (QStringList{"B001-C01", "B001-C03", "B001-C04"}));
    shown.mark();
    ScreenDriver::tap(bar->nextButton());
    EXPECT_TRUE(shown.waitForOverlay("没有下一曲了"));
    EXPECT_EQ(reader->index(), 3);
    ScreenDriver::tap(bar->lastButton());
    ASSERT_TRUE(waitForChapter(reader, 4));
    // The earlier refusal at the last chapter did not move the index past the end, so one step
    // back lands on 2 and not on 3.
    EXPECT_EQ(reader->index(), 2);
    // Only the first opening is history.
    EXPECT_EQ(db().selectBookModelsRead().first()->readCount(), 1);
}

// Reports engine states straight to the reader, so no audio has to play out. Ended moves on while
// there is a next chapter and otherwise stops with a message; Error neither moves on nor shows
// that message.
TEST_F(BookListenReaderViewControllerTest, AnEndedChapterMovesOnAndTheLastOneStops)
{
    auto book = bookOf("B002", 2);
    auto *reader = open(book, 0);
    StreamAudioEngine *engine = reader->musicPlayer();
    reader->engineDidChangePlayState(engine, EnginePlayStateEnded);
    ASSERT_TRUE(waitForChapter(reader, 2));
    EXPECT_EQ(reader->index(), 1);
    shown.mark();
    // The engine is asked for again because the reader has changed chapter since the pointer above
    // was taken.
    reader->engineDidChangePlayState(reader->musicPlayer(), EnginePlayStateError);
    ScreenDriver::settle();
    EXPECT_FALSE(shown.toasts().contains("没有下一曲了")) << "an error shows nothing";
    reader->engineDidChangePlayState(reader->musicPlayer(), EnginePlayStateEnded);
    EXPECT_TRUE(shown.waitForOverlay("没有下一曲了"));
    EXPECT_FALSE(reader->isPlay());
    // One request for the opening and one for the move: neither the error nor the last end fetched
    // a chapter.
    EXPECT_EQ(requestsTo(kChapter).size(), 2);
}

// Pins down two plain conversions. The clock drops whole hours and cuts fractions, so 65 * 60 =
// 3900 seconds shows 05:00 and 59.9 shows 00:59.
TEST_F(BookListenReaderViewControllerTest, TimesShowMinutesWithinTheHourAndSeconds)
{
    struct Case {
        const char *name;
        double seconds;
        const char *text;
    } cases[] = {
        {"start", 0, "00:00"}, {"a fraction", 59.9, "00:59"}, {"a minute", 61, "01:01"},
        {"65 minutes", 65 * 60, "05:00"}, {"just under an hour", 3599, "59:59"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BookListenReaderViewController::formateTime(c.seconds), c.text) << c.name;
    // Tags 0 to 3 give (tag + 1) * 900 seconds, so tag 1 is 1800. The tag 9 has no button of its
    // own here and gives the longest time, 3600.
    struct Tag {
        int tag, seconds;
    } tags[] = {{0, 900}, {1, 1800}, {2, 2700}, {3, 3600}, {9, 3600}};
    for (const Tag &t : tags)
        EXPECT_EQ(BookListenReaderViewController::sleepSecondsForTag(t.tag), t.seconds) << t.tag;
}

TEST_F(BookListenReaderViewControllerTest, TheSleepTimerNeedsADurationAndStopsPlaybackWhenItFires)
{
    // The hand-moved clock is put in place before the reader opens, so that timers started by the
    // page follow it and fifteen minutes pass without waiting.
    auto &clock = useManualScheduler();
    auto *reader = open(bookOf("B001", 3), 0);
    ScreenDriver::tap(reader->bookNaviView()->timeButton());
    ASSERT_TRUE(reader->timeView()->isVisible());
    EXPECT_FALSE(reader->fontView()->isVisible());
    ScreenDriver::tap(reader->timeView()->startButton());
    EXPECT_EQ(toasts(), QStringList{"请选择时间"});
    // Moves past the life of the refusal message, so that the next check finds only the message of
    // success in the list.
    clock.advance(2000);
    ScreenDriver::settle();

    ScreenDriver::tap(reader->timeView()->fifteenButton());
    ScreenDriver::tap(reader->timeView()->startButton());
    EXPECT_EQ(toasts(), QStringList{"定时成功"});
    EXPECT_EQ(reader->timeView()->selectedButton(), reader->timeView()->fifteenButton()) << "the choice stays";
    // Paused, so that the short demo chapter does not end first; the engine keeps its player.
    ASSERT_TRUE(testsupport::waitFor([&] { return reader->musicPlayer()->downloadState() == EngineDownloadStateDone; }));
    ASSERT_NE(reader->musicPlayer()->player(), nullptr);
    ScreenDriver::tap(reader->bookUnderView()->playButton());
    // Fifteen minutes are 900 seconds. At 899 the player must still be there, and the one second
    // that follows reaches the limit, which checks the moment from both sides.
    clock.advance(899 * 1000);
    EXPECT_NE(reader->musicPlayer()->player(), nullptr);
    clock.advance(1000);
    EXPECT_FALSE(reader->isPlay());
    EXPECT_EQ(reader->musicPlayer(), nullptr) << "the engine was torn down";
    EXPECT_EQ(testsupport::PlayMark::on(reader->bookUnderView()->playButton()), "play") << "nothing plays";
    // A press on the play mark plays the chapter again.
    ScreenDriver::tap(reader->bookUnderView()->playButton());
    // The engine was removed when the timer fired and a new one is made after the press, so the
    // engine and then its player are tested for null before use.
    ASSERT_TRUE(testsupport::waitFor([&] {
        return reader->musicPlayer() && reader->musicPlayer()->player() && reader->musicPlayer()->player()->isPlaying();
    }));
    EXPECT_EQ(testsupport::PlayMark::on(reader->bookUnderView()->playButton()), "pause");
}

// The last chapter played to its end, streamed or from its downloaded file: the play mark
// over the clock at the start (the chapter's length still shown), nothing moves on, and the
// first press plays the same chapter again from its start. The clock is moved just past the
// chapter's end, so the message it ends with is still on screen.
TEST_F(BookListenReaderViewControllerTest, TheLastChapterPlayedToItsEndShowsThePlayMarkAndAPressPlaysItAgain)
{
    struct Case {
        const char *name;
        bool downloaded;
    };
    const Case cases[] = {{"streamed", false}, {"its downloaded file", true}};
    auto &clock = useManualScheduler();
    const QString noNext = QStringLiteral("没有下一曲了");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::waitFor([&] { return !toasts().contains(noNext); })) << "the case before's message has gone";
        // The request log is checked for exactly one chapter below, so it has to start empty in
        // both cases.
        server().clearRequests();
        auto book = bookOf("B002", 2);
        std::shared_ptr<ChapterModel> last = book->chaptersArray()[1];
        if (c.downloaded) {
            // The downloaded case needs the stored mark and a real file at the chapter's path.
            // QFile::copy does not overwrite and returns false if the target exists, so that path
            // has to be free.
            db().insertChapterModel(*last, "N", "Y");
            ASSERT_TRUE(QFile::copy(devserver::MediaService::encodedMediaDir() + "/audio/chapter-02.mp3",
                                    ChapterDownload::filePath(*last)));
        }
        // The downloaded case is stored without text, so the reader still asks the server for it.
        // That is why open can wait for a request in both cases and the request list below is the
        // same.
        auto *reader = open(book, 1);
        ASSERT_EQ(reader->isDownloadList(), c.downloaded);
        QPushButton *play = reader->bookUnderView()->playButton();
        // The whole file is there to play (the stream's download done), and it plays.
        ASSERT_TRUE(testsupport::waitFor([&] {
            StreamAudioEngine *e = reader->musicPlayer();
            // The last condition excludes a running download and does not ask for a finished one,
            // so it serves the local file as well as the stream.
            return e && e->player() && e->player()->isPlaying() && e->downloadState() != EngineDownloadStateDownloading;
        }));
        ASSERT_EQ(testsupport::PlayMark::on(play), "pause");
        const double length = reader->musicPlayer()->player()->duration();
        ASSERT_GT(length, 5.0) << "real audio of some seconds";
        const QString lengthText = BookListenReaderViewController::formateTime(length);

        // The length becomes whole milliseconds and 250 more pass the end: a chapter of 6.4
        // seconds moves the clock by 6650. Much more would let the closing message disappear
        // before it is checked.
        clock.advance(qint64(length * 1000) + 250);
        ASSERT_TRUE(testsupport::waitFor([&] { return toasts().contains(noNext); })) << "toasts: " << qPrintable(toasts().join(", "));
        ScreenDriver::settle();
        EXPECT_FALSE(reader->isPlay());
        EXPECT_FALSE(reader->musicPlayer()->player()->isPlaying());
        EXPECT_EQ(testsupport::PlayMark::on(play), "play") << "nothing plays";
        EXPECT_EQ(reader->bookUnderView()->currentTimeLabel()->text(), "00:00");
        EXPECT_EQ(reader->bookUnderView()->durationLabel()->text(), lengthText);
        EXPECT_EQ(BookUnderView::share(reader->bookUnderView()->progressSlider()), 0.0);
        // Standing still: no clock runs on, no other chapter is asked for.
        clock.advance(2000);
        ScreenDriver::settle();
        EXPECT_EQ(reader->bookUnderView()->currentTimeLabel()->text(), "00:00");
        EXPECT_EQ(chaptersAsked(), QStringList{"B002-C02"});

        // The first press plays the same chapter from its start.
        ScreenDriver::tap(play);
        EXPECT_TRUE(reader->isPlay());
        EXPECT_EQ(testsupport::PlayMark::on(play), "pause");
        ASSERT_TRUE(reader->musicPlayer()->player()->isPlaying());
        // The extra 100 milliseconds keep the time clear of the boundary. With the fraction cut,
        // the label shows 00:03, which also proves the start was at zero.
        clock.advance(3100);
        EXPECT_EQ(reader->bookUnderView()->currentTimeLabel()->text(), "00:03");
        EXPECT_EQ(reader->bookUnderView()->durationLabel()->text(), lengthText);
        EXPECT_EQ(reader->chapterModel()->chapterCode(), "B002-C02") << "the same chapter";
        EXPECT_EQ(chaptersAsked(), QStringList{"B002-C02"});
        // A second press pauses it where it is.
        ScreenDriver::tap(play);
        EXPECT_EQ(testsupport::PlayMark::on(play), "play");
        EXPECT_FALSE(reader->musicPlayer()->player()->isPlaying());
        clock.advance(2000);
        EXPECT_EQ(reader->bookUnderView()->currentTimeLabel()->text(), "00:03");
    }
}

// Through a sound device the end comes from the media player itself: dragged near the end,
// the last chapter plays out on the play mark, and the first press plays it from its start
// (the player had stopped at the end of its media).
TEST_F(BookListenReaderViewControllerTest, ThroughASoundDeviceTheLastChapterEndsOnThePlayMarkAndPlaysAgain)
{
    // The sound server runs before the reader opens so that the player finds a device. It is a
    // local object and stays up until the test function ends.
    testsupport::PulseAudioServer pulse;
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.errorText());
    auto *reader = open(bookOf("B002", 2), 1);
    QPushButton *play = reader->bookUnderView()->playButton();
    ASSERT_TRUE(testsupport::waitFor([&] {
        StreamAudioEngine *e = reader->musicPlayer();
        return e && e->player() && e->player()->isPlaying() && e->downloadState() == EngineDownloadStateDone;
    }));
    // Kept to check later that the replay uses this same player and not a new one.
    platform::AudioPlayer *player = reader->musicPlayer()->player();
    ASSERT_TRUE(player->audible()) << "played through the device";
    const QString lengthText = BookListenReaderViewController::formateTime(player->duration());

    QSlider *slider = reader->bookUnderView()->progressSlider();
    const int y = slider->height() / 2;
    shown.mark();
    // The whole chapter has arrived, so the drag can reach 85 % of the slider. The check asks only
    // for more than 60 %, which leaves room for the handle's size.
    ScreenDriver::drag(slider, QPoint(2, y), QPoint(int(slider->width() * 0.85), y));
    ASSERT_GT(player->currentTime(), player->duration() * 0.6) << "moved near the end";
    // The rest of the chapter plays in real time through the device, so this wait is far longer
    // than the others.
    ASSERT_TRUE(shown.waitForOverlay("没有下一曲了", 30000));
    EXPECT_FALSE(reader->isPlay());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(testsupport::PlayMark::on(play), "play");
    EXPECT_EQ(reader->bookUnderView()->currentTimeLabel()->text(), "00:00");
    EXPECT_EQ(reader->bookUnderView()->durationLabel()->text(), lengthText);

    ScreenDriver::tap(play);
    EXPECT_EQ(testsupport::PlayMark::on(play), "pause");
    ASSERT_EQ(reader->musicPlayer()->player(), player) << "the same chapter's player";
    // A time above 0.3 shows that playback really runs, and the limit below shows that it began
    // again at the start.
    ASSERT_TRUE(testsupport::waitFor([&] { return player->isPlaying() && player->currentTime() > 0.3; }, 10000));
    EXPECT_LT(player->currentTime(), 5.0) << "from the start";
    EXPECT_EQ(reader->chapterModel()->chapterCode(), "B002-C02");
    ScreenDriver::tap(play);
    EXPECT_FALSE(player->isPlaying());
    // Lets pending work finish while the sound server is still up, since it goes out of scope
    // right after this.
    testsupport::settle(300);
}

// Checks which panels may be open together. Choosing the catalogue closes the font chooser, a tap
// on the text closes the bars and the panel, and a second tap returns only the bars.
TEST_F(BookListenReaderViewControllerTest, TheBarsAndChoosersShowAndHideAndTheFontChangesTheText)
{
    auto *reader = open(bookOf("B001", 2), 0);
    ScreenDriver::tap(reader->bookNaviView()->fontButton());
    ASSERT_TRUE(reader->fontView()->isVisible());
    ScreenDriver::tap(reader->bookNaviView()->fontButton());
    EXPECT_FALSE(reader->fontView()->isVisible()) << "the same button again closes it";
    // The font button stays the selected one even though its panel has just closed, so the
    // selection does not tell whether a panel is open.
    EXPECT_EQ(reader->bookNaviView()->selectedButton(), reader->bookNaviView()->fontButton());
    ScreenDriver::tap(reader->bookNaviView()->fontButton());
    struct Size {
        QPushButton *button;
        int points;
    } sizes[] = {{reader->fontView()->cdButton(), 24}, {reader->fontView()->dButton(), 20},
                 {reader->fontView()->zdButton(), 22}, {reader->fontView()->bzButton(), 18}};
    // The order of the table ends on 18, so the choice made after the loop is a real change and
    // the marker has to travel.
    for (const Size &s : sizes) {
        ScreenDriver::tap(s.button);
        EXPECT_EQ(reader->textView()->property("fontSize").toInt(), s.points);
        EXPECT_EQ(reader->textView()->font().family(), QFont(QStringLiteral("Helvetica")).family());
    }
    ScreenDriver::tap(reader->fontView()->zdButton());
    EXPECT_TRUE(testsupport::waitFor([&] { return reader->fontView()->greenIV()->x() == reader->fontView()->zdButton()->x(); }))
        << "the bar slides under the chosen size";
    // A layout pass keeps the bar under the size in use.
    reader->fontView()->resize(reader->fontView()->width() - 10, reader->fontView()->height());
    // No wait is needed here: a layout pass places the marker at once, unlike the slide after a
    // choice.
    EXPECT_EQ(reader->fontView()->greenIV()->x(), reader->fontView()->zdButton()->x());
    const double w = reader->fontView()->width();
    // The expected place comes from the view's own formula with the new width, cut to a whole
    // number because widget positions are whole.
    EXPECT_EQ(reader->fontView()->cdButton()->x(), int(FontView::buttonX(w, 46, 3)));

    ScreenDriver::tap(reader->bookNaviView()->catelogueButton());
    EXPECT_TRUE(reader->cateTableView()->isVisible());
    EXPECT_FALSE(reader->fontView()->isVisible());
    // A tap on the text hides everything; another brings the two bars back.
    ScreenDriver::click(reader->textView()->viewport(), QPoint(40, reader->textView()->height() / 2));
    EXPECT_FALSE(reader->bookNaviView()->isVisible());
    EXPECT_FALSE(reader->bookUnderView()->isVisible());
    EXPECT_FALSE(reader->cateTableView()->isVisible());
    ScreenDriver::click(reader->textView()->viewport(), QPoint(40, reader->textView()->height() / 2));
    EXPECT_TRUE(reader->bookNaviView()->isVisible());
    EXPECT_TRUE(reader->bookUnderView()->isVisible());
    EXPECT_FALSE(reader->cateTableView()->isVisible());
}

// Separates two gestures that begin alike. A real drag scrolls the text and leaves the bars alone,
// while a press that barely moves scrolls nothing and toggles the bars.
TEST_F(BookListenReaderViewControllerTest, TheTextFollowsADragAndADragIsNoTap)
{
    // A chapter longer than the screen.
    QString text = QStringLiteral("第1章 初到森林\n\n");
    for (int i = 1; i <= 40; ++i)
        text += QStringLiteral("第%1段。小松鼠搬到新森林的第一天，抱着橡果在枝头张望。\n").arg(i);
    reply(kChapter, devserver::Reply::json(QVariantMap{{"chapterCode", "B001-C01"}, {"chapterContent", text}}));
    auto *reader = open(bookOf("B001", 2), 0);
    QWidget *page = reader->textView()->viewport();
    QScrollBar *bar = reader->textView()->verticalScrollBar();
    // There must be more to scroll than the 150 points dragged, or the bar would stop at its end
    // and the point-for-point checks would fail.
    ASSERT_GT(bar->maximum(), 200);
    ASSERT_EQ(bar->value(), 0);

    // Up by 150 points in steps: the text goes with the pointer, point for point.
    const int x = page->width() / 2, y = page->height() - 20;
    ScreenDriver::pressAt(page, QPoint(x, y));
    // The bar must match the full distance from the press at each step, 10 after the first and 150
    // after the last, so the distance needed to recognise the drag is not lost.
    for (int moved = 10; moved <= 150; moved += 10) {
        ScreenDriver::moveTo(page, QPoint(x, y - moved));
        EXPECT_EQ(bar->value(), moved) << "after " << moved << " points";
    }
    // Back down a little, then let go: it stays where the pointer left it.
    ScreenDriver::moveTo(page, QPoint(x, y - 120));
    ScreenDriver::releaseAt(page, QPoint(x, y - 120));
    // The scroll follows the pointer back from 150 to 120 and stays there on release, with no
    // glide onwards.
    EXPECT_EQ(bar->value(), 120);
    EXPECT_TRUE(reader->bookNaviView()->isVisible()) << "a drag does not hide the bars as a tap does";
    EXPECT_TRUE(reader->bookUnderView()->isVisible());

    // A press that moves less than a drag is still a tap.
    ScreenDriver::pressAt(page, QPoint(x, y));
    ScreenDriver::moveTo(page, QPoint(x, y - 3));
    ScreenDriver::releaseAt(page, QPoint(x, y - 3));
    EXPECT_EQ(bar->value(), 120);
    EXPECT_TRUE(testsupport::waitFor([&] { return !reader->bookNaviView()->isVisible(); })) << "the tap hides the bars";
}

// Collecting writes two rows, the chapter with the text already fetched and its book. A second tap
// finds the chapter collected and answers with another message.
TEST_F(BookListenReaderViewControllerTest, CollectStoresTheChapterAndTheBookOnceAndSaysSoAgain)
{
    auto *reader = open(bookOf("B004", 2), 1);
    shown.mark();
    ScreenDriver::tap(reader->bookUnderView()->collectButton());
    EXPECT_TRUE(shown.waitForAlert("收藏成功"));
    EXPECT_EQ(BookImage::name(reader->bookUnderView()->collectButton()), "收藏-点击.png");
    const auto chapter = db().selectChapterModelByChapterCode("B004-C02");
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->isCollect(), "Y");
    // Collecting sets only its own mark; a chapter that was not downloaded stays that way.
    EXPECT_EQ(chapter->isDownload(), "N");
    EXPECT_EQ(chapter->chapterContent(), reader->chapterModel()->chapterContent()) << "the text the reader fetched";
    EXPECT_EQ(storedBook("B004")->isCollect(), "Y");
    // The confirmation closes itself before the next tap can reach the bar.
    ASSERT_TRUE(testsupport::waitFor([] { return alertTitles().isEmpty(); }, 5000));
    shown.mark();
    ScreenDriver::tap(reader->bookUnderView()->collectButton());
    EXPECT_TRUE(shown.waitForAlert("已收藏"));
}

// Progress is reported to the reader by hand, so the same drag can be tried with 30 % of the audio
// arrived and again with the whole of it.
TEST_F(BookListenReaderViewControllerTest, SeekingReachesOnlyIntoTheDownloadedShare)
{
    auto *reader = open(bookOf("B001", 2), 0);
    QSlider *slider = reader->bookUnderView()->progressSlider();
    // open waits only for the engine, and its player may come later, so it is awaited before the
    // pointer is taken.
    ASSERT_TRUE(testsupport::waitFor([&] { return reader->musicPlayer()->player() != nullptr; }));
    platform::AudioPlayer *player = reader->musicPlayer()->player();
    // Paused, so that only a seek moves the time.
    ScreenDriver::tap(reader->bookUnderView()->playButton());
    reader->engineDownloadProgress(reader->musicPlayer(), 0.3);
    EXPECT_DOUBLE_EQ(reader->downloadProgress(), 0.3);
    // The download slider works in thousandths: a share of 0.3 becomes 300.
    EXPECT_EQ(reader->bookUnderView()->downloadSlider()->value(), 300);
    // A drag of the person's to 80 %: playback follows it only while it is within what
    // arrived, and stays there past it.
    const double before = player->currentTime();
    const int y = slider->height() / 2;
    // How far the finger took the slider: once it is let go, the player's next report (every
    // tenth of a second) puts it back where playback stands, on a busy machine before the drag
    // helper has returned.
    int furthest = 0;
    // In Qt, actionTriggered comes after sliderPosition is updated and before the value follows,
    // so reading the position here catches the drag itself and not a later correction.
    const QMetaObject::Connection watch =
        QObject::connect(slider, &QSlider::actionTriggered, slider,
                         [&furthest, slider](int) { furthest = std::max(furthest, slider->sliderPosition()); });
    ScreenDriver::drag(slider, QPoint(2, y), QPoint(int(slider->width() * 0.8), y));
    // The watcher writes to a local variable and is meant for the first drag only, so it is taken
    // off before the second.
    QObject::disconnect(watch);
    EXPECT_GT(double(furthest) / BookUnderView::kSliderSteps, 0.3) << "the drag went past what arrived";
    // Playback may have followed the finger as far as 30 % and no further, so the check is an
    // upper limit and not an exact place.
    EXPECT_LE(player->currentTime(), 0.3 * player->duration());
    // With all of it arrived, the same drag seeks.
    reader->engineDownloadProgress(reader->musicPlayer(), 1.0);
    ScreenDriver::drag(slider, QPoint(2, y), QPoint(int(slider->width() * 0.8), y));
    // The target is read from the slider and not taken as 0.8, because the handle's width and the
    // whole steps shift where the drag really ends.
    EXPECT_NEAR(player->currentTime(), BookUnderView::share(slider) * player->duration(), 0.01);
    EXPECT_GT(player->currentTime(), before);
}

// Stores a chapter with its text and a file before opening, then checks that neither the text nor
// the audio is asked of the server.
TEST_F(BookListenReaderViewControllerTest, AChapterStoredAsDownloadedPlaysItsFileAtOnceWithoutAFetch)
{
    auto book = bookOf("B006", 2);
    auto chapter = book->chaptersArray()[0];
    // The text is set before the row is inserted, so the stored chapter carries it and nothing is
    // left to fetch.
    chapter->setChapterContent(QStringLiteral("存下的正文"));
    db().insertChapterModel(*chapter, "N", "Y");
    QFile file(ChapterDownload::filePath(*chapter));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes are zeros and not real audio. The test needs a file of some size for the engine to
    // be made and does not check that anything is heard.
    file.write(QByteArray(2048, '\0'));
    file.close();
    // No chapter request is to come, so open must not wait for one.
    auto *reader = open(book, 0, false);
    EXPECT_TRUE(reader->isDownloadList());
    // The absence of a request cannot be waited for, so a fixed pause gives a wrong one time to
    // show up.
    QTest::qWait(200);
    EXPECT_TRUE(requestsTo(kChapter).isEmpty());
    EXPECT_EQ(reader->textView()->toPlainText(), "存下的正文");
    EXPECT_EQ(BookImage::name(reader->bookUnderView()->downloadButton()), "下载—点击.png");
    // The picture reads as such, with no word cut beside it.
    EXPECT_EQ(testsupport::LayoutCheck::clippedTexts(reader->bookUnderView()), QStringList());
    // Saves a picture of the bar only when the variable names a folder; when it is unset the
    // string is empty and nothing is written.
    if (const QString shots = qEnvironmentVariable("ANLAN_TEST_SHOTS"); !shots.isEmpty())
        reader->bookUnderView()->grab().save(shots + "/reader-downloaded-bar.png");
    ASSERT_NE(reader->musicPlayer(), nullptr);
    EXPECT_TRUE(server().requests("book", path("upload/audio/chapter-01.mp3")).isEmpty()) << "the file, not the stream";
}

// The four replies fail at different stages: the connection, the status, the shape of valid JSON
// and the parsing. They must look the same to the reader: one message, no engine and no play
// state.
TEST_F(BookListenReaderViewControllerTest, ABadChapterReplyShowsTheMessageAndPlaysNothing)
{
    struct Case {
        const char *name;
        devserver::Reply reply;
    };
    const QList<Case> cases{
        {"no reply", devserver::Reply::drop()},
        {"an error status", devserver::Reply::json(QVariantMap{{"error", 1}}, 500)},
        {"a bare list", devserver::Reply::json(QVariantList{1})},
        {"not JSON", devserver::Reply::raw("<html>", "text/html")},
    };
    for (const Case &c : cases) {
        // Without this the request of the case before would satisfy the wait, and the checks could
        // run before this reply had arrived.
        server().clearRequests();
        reply(kChapter, c.reply);
        shown.mark();
        // The wait inside open asks for an engine, which these replies never lead to, so the
        // request is awaited here instead.
        auto *reader = open(bookOf("B001", 2), 0, false);
        ASSERT_TRUE(waitForRequestsTo(kChapter, 1)) << c.name;
        ASSERT_TRUE(settled()) << c.name;
        EXPECT_TRUE(shown.waitForOverlay("网络有问题，请稍候再试。")) << c.name;
        EXPECT_EQ(reader->musicPlayer(), nullptr) << c.name;
        EXPECT_FALSE(reader->isPlay()) << c.name;
    }
}

// Follows one download through its two messages, the first when it is queued and the second when
// it is done, and then reads the marks from the database.
TEST_F(BookListenReaderViewControllerTest, ADownloadFromTheReaderMarksTheChapterAndTheBook)
{
    auto *reader = open(bookOf("B005", 2), 1);
    shown.mark();
    ScreenDriver::tap(reader->bookUnderView()->downloadButton());
    EXPECT_TRUE(shown.waitForAlert("已添加至下载列表"));
    // The completion message is the signal that the download has ended, so the rows are read only
    // after it.
    ASSERT_TRUE(waitForAlert("第2章下载完成"));
    const auto chapter = db().selectChapterModelByChapterCode("B005-C02");
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->isDownload(), "Y");
    EXPECT_EQ(db().selectBookModelsDownload().size(), 1);
    // The place in the history is still 2, from opening at index 1; the download does not alter
    // it.
    EXPECT_EQ(db().selectBookModelsRead().first()->readCount(), 2);
    // The pressed picture belongs to a chapter that is already downloaded when the reader opens. A
    // download finished while the page is open leaves the button as it was.
    EXPECT_TRUE(BookImage::name(reader->bookUnderView()->downloadButton()).isEmpty()) << "no picture changes";
}

} // namespace
