/*
 * Opens the audiobook home screen against a test server and checks what it asks for, shows and
 * opens. open() returns once the three list requests are answered, so tests can read the model
 * arrays, banner and rows straight afterwards. Those arrays are the reference: cover addresses and
 * the codes of opened pages are compared with them by index. Server replies for failing or empty
 * lists are installed before open(), because the requests go out as the screen opens. Page
 * arithmetic and the reuse of a row cell are tested without the home screen.
 */
#include "AudioBookScreenTest.h"

#include "books/BookColumnTableViewCell.h"
#include "books/BookListViewController.h"
#include "books/BookListenDetailViewController.h"
#include "books/BookListenViewController.h"
#include "books/LoopView.h"
#include "model/BookReplies.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"

#include <QLabel>
#include <QPushButton>

namespace {

using testsupport::ScreenDriver;

// open() comes first in a test: row() needs the screen it returns, and parametersSent() reads the
// requests that opening caused.
class BookListenViewControllerTest : public AudioBookScreenTest {
protected:
    BookListenViewController *open()
    {
        // The waits use EXPECT because ASSERT returns without a value, which does not compile in a
        // function returning a pointer. A failed wait marks the test as failed but still hands
        // back the screen.
        auto *home = showInTabs(new BookListenViewController);
        EXPECT_TRUE(waitForRequestsTo(kList, 3));
        // All three answered: the overlay goes with the first.
        EXPECT_TRUE(testsupport::waitForAnswers());
        EXPECT_TRUE(settled());
        ScreenDriver::settle();
        return home;
    }
    // The one parameter each home request sent, in the order they were sent.
    QStringList parametersSent()
    {
        // The keys are joined but just the first value is added: a single parameter reads
        // "isrecommend=1", while a request with keys a and b would start with "a,b=" and fail the
        // comparison.
        QStringList sent;
        for (const auto &r : requestsTo(kList)) {
            QStringList keys = r.query.keys();
            sent << keys.join(',') + "=" + r.query.value(keys.value(0)).toString();
        }
        return sent;
    }
    BookColumnTableViewCell *row(BookListenViewController *home, int i)
    {
        // The result is null when the table gives no cell for row i or one of another type.
        return dynamic_cast<BookColumnTableViewCell *>(home->tableView()->cellForRowAtIndexPath({0, i}));
    }
};

TEST_F(BookListenViewControllerTest, OpeningAsksTheThreeListsOnceAndFillsTheBannerAndTheTwoRows)
{
    auto *home = open();
    EXPECT_EQ(home->title(), "好书畅听");
    // The order is checked as well as the content, and a list asked for twice would add a fourth
    // entry and fail here.
    EXPECT_EQ(parametersSent(), (QStringList{"isrecommend=1", "bestSeller=1", "newPublish=1"}));
    // Sizes are asserted because the loops below index these arrays and would run past the end of
    // a shorter one.
    ASSERT_EQ(home->bookModelArray().size(), 3);
    ASSERT_EQ(home->bestSellerModelArray().size(), 6);
    ASSERT_EQ(home->publisherModelArray().size(), 6);
    EXPECT_EQ(home->bestSellerModelArray().first()->bookCode(), "B001") << "most clicked first";
    EXPECT_TRUE(shown.toasts().isEmpty());

    LoopView *banner = home->loopSV();
    EXPECT_EQ(banner->geometry(), QRect(0, 0, home->view()->width(), 160));
    ASSERT_EQ(banner->pages().size(), 3);
    EXPECT_EQ(banner->pageControl()->numberOfPages(), 3);
    // The pages lie side by side: a banner 320 wide with 3 pages has content 960 wide. Its height
    // is the banner's own, so nothing scrolls vertically.
    EXPECT_EQ(banner->scrollView()->contentSize(), QSize(banner->width() * 3, banner->height()));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(banner->pages()[i]->imageURL().toString(),
                  ServerConfig::BookBaseURL() + home->bookModelArray()[i]->pollingImgUrl());
        EXPECT_EQ(banner->pages()[i]->geometry(), QRect(i * banner->scrollView()->width(), 0, banner->scrollView()->width(),
                                                        banner->scrollView()->height()));
    }

    auto *best = row(home, 0);
    auto *fresh = row(home, 1);
    ASSERT_TRUE(best && fresh);
    EXPECT_EQ(best->height(), 170);
    EXPECT_EQ(best->titleLabel()->text(), "畅销排行");
    // name() gives the colour as "#47bc63", so the style sheet must hold it in that form; "rgb(71,
    // 188, 99)" would not match.
    EXPECT_TRUE(best->titleLabel()->styleSheet().contains(QColor(71, 188, 99).name()));
    EXPECT_TRUE(best->rectImageView()->styleSheet().contains(QColor(71, 188, 99).name()));
    EXPECT_EQ(fresh->titleLabel()->text(), "新书上架");
    // Each list holds six books, of which the first three are compared with covers 0 to 2.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(best->iv(i)->imageURL().toString(), BookReplies::coverAddress(ServerConfig::BookBaseURL(), *home->bestSellerModelArray()[i]));
        EXPECT_EQ(fresh->iv(i)->imageURL().toString(), BookReplies::coverAddress(ServerConfig::BookBaseURL(), *home->publisherModelArray()[i]));
    }
    auto *nav = home->navigationController();
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_EQ(nav->navigationBar()->backgroundImage().toImage().pixelColor(0, 0), QColor(Qt::white));
}

TEST_F(BookListenViewControllerTest, CoversTheBannerAndMoreButtonsOpenTheirScreensAndComingBackAsksNothing)
{
    auto *home = open();
    auto *nav = home->navigationController();
    // Cover 1 rather than 0, so a row that opened its first book whatever was tapped would fail.
    ScreenDriver::tap(row(home, 0)->iv(1));
    auto *detail = dynamic_cast<BookListenDetailViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->bookCode(), home->bestSellerModelArray()[1]->bookCode());
    ASSERT_TRUE(settled());
    nav->popViewControllerAnimated(false);
    ScreenDriver::settle();

    // The banner turned to its third page by two drags, then tapped.
    LoopView *banner = home->loopSV();
    const int w = banner->width();
    for (int page = 1; page <= 2; ++page) {
        // Dragging left brings on the next page. With w = 320 the drag covers 280, well past half
        // a page, and paging has to carry the offset on to the next multiple of 320.
        banner->scrollView()->simulateDrag(QPoint(-(w - 40), 0));
        // Paging settles on the page before the next drag or the tap.
        testsupport::waitFor([&] { return banner->currentPage() == page && banner->scrollView()->contentOffset().x() == page * w; });
    }
    EXPECT_EQ(banner->scrollView()->contentOffset().x(), 2 * w) << "paging rests on a page";
    ASSERT_EQ(banner->currentPage(), 2);
    EXPECT_EQ(banner->pageControl()->currentPage(), 2);
    ScreenDriver::settle();
    ScreenDriver::tap(banner);
    detail = dynamic_cast<BookListenDetailViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->bookCode(), home->bookModelArray()[2]->bookCode());
    ASSERT_TRUE(settled());
    nav->popViewControllerAnimated(false);
    ScreenDriver::settle();

    ScreenDriver::tap(row(home, 0)->moreButton());
    auto *list = dynamic_cast<BookListViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(list, nullptr);
    // Both buttons open the same class of screen, so the type alone does not tell them apart; the
    // two flags say which list it was opened for.
    EXPECT_TRUE(list->bestSellerPage());
    EXPECT_FALSE(list->newPublisherPage());
    ASSERT_TRUE(settled());
    nav->popViewControllerAnimated(false);
    ScreenDriver::settle();
    ScreenDriver::tap(row(home, 1)->moreButton());
    list = dynamic_cast<BookListViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->newPublisherPage());
    EXPECT_FALSE(list->bestSellerPage());
    ASSERT_TRUE(settled());
    nav->popViewControllerAnimated(false);
    ScreenDriver::settle();
    // Opening sent three requests and the two list pages one each, which makes 5. A home screen
    // that loaded again on one of the four returns would push the count higher.
    EXPECT_EQ(requestsTo(kList).size(), 3 + 2) << "the two lists' first pages, and nothing again for the home";
}

TEST_F(BookListenViewControllerTest, AFailedListShowsOneToastAndLeavesTheOthersAndItsCoversDoNothing)
{
    struct Case {
        const char *name;
        devserver::Reply reply;
        bool toast;
    };
    // The first five replies fail by transport, status or shape and must show the toast. The last
    // has a proper "rows" array with nothing in it, which is a valid answer, so the list stays
    // empty without a message.
    const QList<Case> cases{
        {"no reply", devserver::Reply::drop(), true},
        {"an error status", devserver::Reply::json(QVariantMap{{"error", 1}}, 500), true},
        {"no rows", devserver::Reply::json(QVariantMap{{"total", 0}}), true},
        {"rows an object", devserver::Reply::json(QVariantMap{{"rows", QVariantMap{{"a", 1}}}}), true},
        {"a bare list", devserver::Reply::json(QVariantList{1, 2}), true},
        {"empty rows", devserver::Reply::json(QVariantMap{{"rows", QVariantList{}}}), false},
    };
    for (const Case &c : cases) {
        // The handler and the request log outlast a round. With old requests still counted, open()
        // could find its three at once and return before the new screen had its answers.
        server().clearOverrides();
        server().clearRequests();
        // Only the best sellers fail; the other two lists get three books each.
        const devserver::Reply failing = c.reply;
        // The three lists share one path and differ by query, so the handler picks the failing one
        // by its parameter. It captures its own copy of the reply and does not depend on the loop
        // variable.
        server().setHandler("book", "GET", path(kList), [failing](const devserver::Request &r) {
            if (r.query.value("bestSeller") == "1")
                return failing;
            QVariantList rows;
            for (int i = 1; i <= 3; ++i)
                rows << QVariantMap{{"bookCode", QStringLiteral("R%1").arg(i)}, {"imgUrl", "upload/images/r-300x400.png"}};
            return devserver::Reply::json(QVariantMap{{"rows", rows}});
        });
        // The toasts are compared as a whole list below, so each round has to count from here and
        // leave out those of earlier rounds.
        shown.mark();
        auto *home = open();
        if (c.toast) {
            EXPECT_TRUE(shown.waitForOverlay("网络有问题，请稍候再试")) << c.name;
        }
        EXPECT_EQ(shown.toasts(), c.toast ? QStringList{"网络有问题，请稍候再试"} : QStringList()) << c.name;
        EXPECT_TRUE(home->bestSellerModelArray().isEmpty()) << c.name;
        EXPECT_EQ(home->bookModelArray().size(), 3) << c.name;
        EXPECT_EQ(home->publisherModelArray().size(), 3) << c.name;
        auto *best = row(home, 0);
        ASSERT_NE(best, nullptr) << c.name;
        EXPECT_TRUE(best->iv(0)->imageURL().isEmpty()) << c.name << ": the layout's placeholder";
        // The row is built even without books, so its cover can be tapped; with no book behind it,
        // home must stay on top.
        ScreenDriver::tap(best->iv(0));
        EXPECT_EQ(ScreenDriver::visibleScreen(), home) << c.name;
    }
}

TEST_F(BookListenViewControllerTest, AnEmptyRecommendedListBuildsNoBannerPages)
{
    // The reply is set without regard to the query, so all three lists come back empty.
    reply(kList, devserver::Reply::json(QVariantMap{{"rows", QVariantList{}}}));
    auto *home = open();
    EXPECT_TRUE(home->loopSV()->pages().isEmpty());
    EXPECT_EQ(home->loopSV()->scrollView()->contentSize().width(), 0);
    EXPECT_TRUE(shown.toasts().isEmpty());
    ScreenDriver::tap(home->loopSV());
    EXPECT_EQ(ScreenDriver::visibleScreen(), home);
}

TEST(LoopViewPageTest, ThePageIsTheOffsetOverTheWidthRoundedHalfAwayFromZero)
{
    // 479 / 320 is about 1.497 and gives page 1; 480 / 320 is exactly 1.5 and gives 2. A pull
    // before the start, -40 / 320 = -0.125, rounds to 0 and not to a page -1.
    struct Case {
        const char *name;
        double x;
        qint64 page;
    } cases[] = {
        {"start", 0, 0}, {"pulled before the start", -40, 0}, {"just before halfway", 479, 1},
        {"exactly halfway between 1 and 2", 480, 2}, {"page 2", 640, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LoopView::pageForOffset(c.x, 320), c.page) << c.name;
    // A width of zero can't be divided by, so the expected answer is page 0 even with an offset of
    // 100.
    EXPECT_EQ(LoopView::pageForOffset(100, 0), 0) << "no width yet";
}

} // namespace

namespace {
// A row cell reused for a shorter or empty list: the places without a book show the
// layout's picture and take no tap, whatever the cell showed before.
class CoverTaps : public BookColumnTableViewCellDelegate {
public:
    // Codes in the order of the taps, so comparing the whole list shows missing, extra and wrong
    // taps.
    QStringList tapped;
    void clickIVWithBookCode(const QString &code) override { tapped << code; }
    void clickMoreButtonWithBookCate(const QString &) override {}
};

TEST_F(BookListenViewControllerTest, AReusedRowShowsOnlyTheCoversOfItsOwnList)
{
    // Builds books R1 to Rn, each with a picture address, so a cover left over from a longer list
    // is seen as an address that should be empty.
    const auto books = [](int n) {
        QList<std::shared_ptr<BookListenModel>> list;
        for (int i = 1; i <= n; ++i) {
            auto book = std::make_shared<BookListenModel>();
            book->setBookCode(QStringLiteral("R%1").arg(i));
            book->setImgUrl(QStringLiteral("upload/images/r%1-300x400.png").arg(i));
            list << book;
        }
        return list;
    };
    struct Case {
        const char *name;
        int books;
    };
    for (const Case c : {Case{"empty list", 0}, Case{"one book", 1}}) {
        SCOPED_TRACE(c.name);
        auto *cell = new BookColumnTableViewCell;
        CoverTaps taps;
        cell->setDelegate(&taps);
        cell->resize(320, 160);
        // Three books fill all the covers first; the assertion on the last one proves there was
        // something to clear when the shorter list follows.
        cell->setModelArray(books(3));
        ASSERT_FALSE(cell->iv(2)->imageURL().isEmpty());
        cell->setModelArray(books(c.books));
        cell->show();
        ScreenDriver::settle();
        for (int i = 0; i < 3; ++i) {
            // With one book, i >= 1 is false for cover 0 and true for covers 1 and 2; with none it
            // is true for all three.
            EXPECT_EQ(cell->iv(i)->imageURL().isEmpty(), i >= c.books) << "cover " << i;
            ScreenDriver::tap(cell->iv(i));
        }
        EXPECT_EQ(taps.tapped, c.books ? QStringList{"R1"} : QStringList()) << "only a cover with a book opens it";
        // The cell was created without a parent, so the test deletes it, and does so while its
        // delegate taps still exists.
        delete cell;
    }
}
} // namespace
