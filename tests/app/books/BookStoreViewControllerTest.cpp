/*
 * Drives the book shop and the book page as a person would, by taps, wheel turns and drags on
 * shown screens, and compares what they display with what the test server recorded and sent. Tests
 * start from open() or openFirstBook(), or show a book page directly with a code of their own.
 * Replies set on the server stand in for its normal ones until they are cleared or replaced, so
 * their order relative to showing a screen matters. Since requests, replies and web pages arrive
 * asynchronously, steps wait for a visible result before checking it.
 */
#include "books/BookDetailViewController.h"
#include "books/BookStoreViewController.h"
#include "books/BookTableViewCell.h"
#include "core/BaseNavigationController.h"
#include "data/ServerConfig.h"
#include "devserver/services/CardStoreEndpoints.h"
#include "payment/BookOrderViewController.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/ShownTexts.h"
#include "support/Wait.h"

#include <QImage>
#include <QPointer>
#include <QPushButton>

namespace {

namespace CardStoreEndpoints = devserver::CardStoreEndpoints;
using testsupport::ScreenDriver;

class BookStoreViewControllerTest : public testsupport::AppServerFixture {
protected:
    BookStoreViewController *open()
    {
        // Counted before the shop exists, so that its first request is above this number however
        // early it is sent.
        const qsizetype before = listRequests().size();
        auto *shop = new BookStoreViewController;
        ScreenDriver::show(new BaseNavigationController(shop));
        // A recorded request only proves that the server was asked; the empty overlays show that
        // the screen has finished with the answer. EXPECT is used because ASSERT cannot return
        // from a function that has a value to return.
        EXPECT_TRUE(testsupport::waitFor([&] { return listRequests().size() > before && ScreenDriver::overlays().isEmpty(); }));
        ScreenDriver::settle();
        return shop;
    }
    // The shop's first book opened from its row, its page loaded whole and at rest.
    BookDetailViewController *openFirstBook()
    {
        auto *shop = open();
        ScreenDriver::tapRow(shop->tableView(), {0, 0});
        // The cast gives null when the tap led to some other screen. Callers must therefore check
        // the returned pointer before they use it.
        auto *detail = dynamic_cast<BookDetailViewController *>(ScreenDriver::visibleScreen());
        EXPECT_NE(detail, nullptr);
        if (!detail)
            return nullptr;
        // The web content gets its height only after loading, and the page's scroll range depends
        // on it. A height above 400 is taken as the sign that the real page is there, and the
        // limit is long because a web view has to load it.
        EXPECT_TRUE(testsupport::waitFor([&] { return detail->webContentHeight() > 400 && ScreenDriver::overlays().isEmpty(); }, 60000));
        ScreenDriver::settle();
        return detail;
    }
    QList<devserver::Request> listRequests() { return server().requests(CardStoreEndpoints::kStoreRole, CardStoreEndpoints::kCommodityList); }
    QStringList pagesAsked()
    {
        // Each request becomes "number/size" in the order of the server's record: pageNumber=2
        // with pageSize=10 gives "2/10".
        QStringList pages;
        for (const auto &r : listRequests())
            pages << r.query.value("pageNumber").toString() + "/" + r.query.value("pageSize").toString();
        return pages;
    }
    // A person pulls the list up past its end: the wheel turns notch by notch until the
    // footer asks for a page (past the end it does); a short list is dragged up instead.
    void pullUp(BookStoreViewController *shop)
    {
        auto *table = shop->tableView();
        const int before = int(listRequests().size());
        const QPoint middle(table->width() / 2, table->height() / 2);
        // A new pull: the wheel has rested since the last one.
        for (int i = 0; i < 60 && listRequests().size() == before; ++i) {
            // In Qt 120 units are one notch of a common wheel, and a negative value scrolls
            // towards the end. Only the first notch of a pull passes 1000; the later ones pass -1.
            ScreenDriver::wheelAt(table, middle, -120, i == 0 ? 1000 : -1);
            // Settling after each notch lets a request it caused be counted before the loop
            // decides on another one.
            ScreenDriver::settle();
        }
        // Sixty notches without a request mean the wheel could not trigger the footer. The drag
        // then runs from 20 above the lower edge up to y 40, so on a table 600 high it covers 540.
        if (listRequests().size() == before)
            ScreenDriver::swipe(table, QPoint(table->width() / 2, table->height() - 20), QPoint(table->width() / 2, 40));
        // The result is dropped on purpose of the callers: a pull that asks for nothing simply
        // runs out of time here, and the test's own check of the pages reports it.
        testsupport::waitFor([&] { return listRequests().size() > before; });
        testsupport::waitFor([&] { return ScreenDriver::overlays().isEmpty(); });
        ScreenDriver::settle();
    }
};

TEST_F(BookStoreViewControllerTest, PagesOfTenArriveOnPullUpAndRowsShowTheBook)
{
    auto *shop = open();
    EXPECT_EQ(shop->title(), "好书推荐");
    EXPECT_EQ(pagesAsked(), QStringList{"1/10"});
    // A hard stop, because first() below needs a list that is not empty.
    ASSERT_EQ(shop->bookList().size(), 10);
    auto *cell = dynamic_cast<BookTableViewCell *>(shop->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    const auto &first = *shop->bookList().first();
    EXPECT_EQ(cell->bookNameLabel()->text(), first.commodityNameString());
    EXPECT_EQ(cell->authorNameLabel()->text(), first.authorString);
    EXPECT_EQ(cell->publishNameLabel()->text(), first.publisherString);
    // The cell puts the label in front; the book's own introduction does not contain it.
    EXPECT_EQ(cell->produceLable()->text(), "[简介]" + first.introductionString);
    // Base and path are joined as they are, with no slash put between them.
    EXPECT_EQ(cell->bookImageView()->imageURL().toString(), ServerConfig::StoreBaseURL() + first.ImagethumbnailUrlString);
    EXPECT_EQ(cell->height(), 120);

    pullUp(shop);
    // Page 2 is appended to page 1: 10 + 5 = 15.
    EXPECT_EQ(shop->bookList().size(), 15);
    // Five of ten: the shop's list is complete, and its footer says so.
    EXPECT_EQ(pagesAsked(), (QStringList{"1/10", "2/10"}));
    EXPECT_EQ(shop->tableView()->refreshFooter()->state(), platform::RefreshControl::State::NoMoreData);
}

// Every case spoils the first page only. The four replies without a usable list must leave the
// footer able to ask on, while the one with three odd rows counts as a short page.
TEST_F(BookStoreViewControllerTest, FailedAndWrongShapedPagesAddNothingAndAreNotAskedAgain)
{
    struct Case {
        const char *name;
        devserver::Reply reply;
    };
    const QList<Case> cases{
        {"no reply", devserver::Reply::drop()},
        {"an error status", devserver::Reply::json(QVariantMap{{"error", 1}}, 500)},
        {"rows an object", devserver::Reply::json(QVariantMap{{"rows", QVariantMap{{"a", 1}}}})},
        {"a bare list", devserver::Reply::json(QVariantList{1, 2})},
        {"rows of wrong kinds", devserver::Reply::json(QVariantMap{{"rows", QVariantList{7, "x", QVariant::fromValue(nullptr)}}})},
    };
    testsupport::ShownTexts shown;
    for (const Case &c : cases) {
        // Both the replies and the record start afresh, so pagesAsked() below begins with this
        // case's own "1/10".
        server().clearOverrides();
        server().clearRequests();
        server().setReply(CardStoreEndpoints::kStoreRole, "GET", CardStoreEndpoints::kCommodityList, c.reply);
        // Marked before the shop opens, so that the toasts read below belong to this case.
        shown.mark();
        auto *shop = open();
        EXPECT_TRUE(ScreenDriver::overlays().isEmpty()) << c.name;
        EXPECT_EQ(shown.toasts(), QStringList()) << c.name << ": no message";
        // The rows 7, "x" and null each still give an entry, hence 3; the other replies hold no
        // list under "rows" and give 0.
        const bool wrongKinds = QString(c.name) == "rows of wrong kinds";
        EXPECT_EQ(shop->bookList().size(), wrongKinds ? 3 : 0) << c.name;
        // From here the server answers normally again, so the pull below gets a real second page.
        server().clearOverrides();
        if (wrongKinds) {
            // Three rows of ten, whatever their kind: a short page, the end of the list.
            EXPECT_TRUE(shop->tableView()->refreshFooter()->hasNoMoreData());
            continue;
        }
        EXPECT_FALSE(shop->tableView()->refreshFooter()->hasNoMoreData()) << c.name << ": says nothing of the end";
        pullUp(shop);
        // Qt's network layer sends a GET again once when its connection closed unanswered.
        QStringList pages = pagesAsked();
        // Only the first of equal entries stays, in order: "1/10", "1/10", "2/10" becomes "1/10",
        // "2/10". A page asked for again after the pull would therefore not show here.
        pages.removeDuplicates();
        EXPECT_EQ(pages, (QStringList{"1/10", "2/10"})) << c.name;
        // The page number moves on even though page 1 failed, so the list holds just the five
        // books of page 2 and not fifteen.
        EXPECT_EQ(shop->bookList().size(), 5) << c.name;
    }
}

TEST_F(BookStoreViewControllerTest, ARowOpensItsBookWithPricesAndTheDetailPageAndBuyHandsItToTheOrderForm)
{
    auto *shop = open();
    const auto book = shop->bookList().first();
    ScreenDriver::tapRow(shop->tableView(), {0, 0});
    auto *detail = dynamic_cast<BookDetailViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(detail, nullptr);
    // The code comes from the tapped row and is there before any reply, as the request for the
    // book's details is made with it.
    EXPECT_EQ(detail->codeString(), book->commodityCodeString());
    // The model stays null until the details have arrived, and the checks below read through it.
    ASSERT_TRUE(testsupport::waitFor([&] { return detail->bookModel() != nullptr; }));
    const auto asked = server().requests(CardStoreEndpoints::kStoreRole, CardStoreEndpoints::kCommodityInfo);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().query.value("commodityCode").toString(), book->commodityCodeString());
    // The bar belongs to the navigation controller that the shop shares, which is why the way back
    // is checked at the end of the test.
    EXPECT_TRUE(detail->navigationController()->isNavigationBarHidden());
    EXPECT_EQ(detail->bookNameLabel()->text(), book->commodityNameString());
    EXPECT_EQ(detail->authorLabel()->text(), book->authorString);
    EXPECT_EQ(detail->publisherLabel()->text(), book->publisherString);
    EXPECT_EQ(detail->adverLabel()->text(), book->introductionString);
    // One decimal is always shown, so 25 reads "25.0". The cast makes the argument a double, which
    // "%.1f" requires of a variadic call.
    EXPECT_EQ(detail->presentPriceLabel()->text(), QString::asprintf("%.1f", double(book->presentPrice())));
    // The picture comes from the details reply, not from the thumbnail that the shop's row shows.
    EXPECT_EQ(detail->bookImageView()->imageURL().toString(), ServerConfig::StoreBaseURL() + detail->bookModel()->ImgUrl);
    // The web view loads the store's base followed directly by the page's path.
    EXPECT_TRUE(testsupport::waitFor([&] { return !server().requests(CardStoreEndpoints::kStoreRole, "/" + book->mDetailUrlString).isEmpty(); }, 60000));
    // The web page takes the height of its content, 5 below the introduction.
    ASSERT_TRUE(testsupport::waitFor([&] { return detail->webContentHeight() > 400; }, 60000));
    EXPECT_EQ(detail->webView()->height(), detail->webContentHeight());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get below it. A label
    // at y 300 with height 100 has its bottom at 399, and the web view starts at 405.
    EXPECT_EQ(detail->webView()->y(), detail->adverLabel()->geometry().bottom() + 1 + 5);
    EXPECT_TRUE(ScreenDriver::overlays().isEmpty());
    // The button is a strip 50 high along the lower edge over the full width; in a view 568 high
    // it starts at 518.
    EXPECT_EQ(detail->buyButton()->geometry(), QRect(0, detail->view()->height() - 50, detail->view()->width(), 50));

    ScreenDriver::tap(detail->buyButton());
    auto *form = dynamic_cast<BookOrderViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(form, nullptr);
    // Compares the pointers: the form works on the very book object the page holds, so it needs no
    // request of its own to know it.
    EXPECT_EQ(form->bookModel(), detail->bookModel());
    EXPECT_EQ(form->bookModel()->commodityCodeString(), book->commodityCodeString());

    // Back through the detail's own button: the shop shows its bar again.
    form->navigationController()->popViewControllerAnimated(false);
    ScreenDriver::settle();
    // The order form has to be popped first, since this button can only be tapped while the book
    // page is on top.
    ScreenDriver::tap(detail->leftButton());
    testsupport::waitFor([&] { return ScreenDriver::visibleScreen() == shop; });
    EXPECT_FALSE(shop->navigationController()->isNavigationBarHidden());
}

TEST_F(BookStoreViewControllerTest, AWheelTurnedOverTheStorePartScrollsTheWholeBookPageAsADragDoes)
{
    BookDetailViewController *detail = openFirstBook();
    ASSERT_NE(detail, nullptr);
    // openFirstBook() reports a page that did not load with EXPECT and still returns it. Without
    // this stop the test would go on to scroll a page of the wrong length.
    ASSERT_FALSE(HasFailure());
    platform::ScrollView *scroll = detail->scrollView();
    // Read only after the web content has its height, because that height is part of the range.
    const int end = scroll->maximumOffset().y();
    ASSERT_GT(end, 200) << "the store's part reaches well below the screen";
    // The pointer rests in the middle of the screen, over the introduction; after a notch or
    // two the store's web part lies under it.
    const QPoint middle = scroll->rect().center();
    // Looked up anew on each call, since scrolling moves other widgets under the same point.
    // childAt() gives the innermost widget, which may be a child inside the web view, so the
    // ancestry is tested.
    const auto overTheWebPart = [&] {
        QWidget *under = ScreenDriver::window()->childAt(scroll->mapTo(ScreenDriver::window(), middle));
        return under && detail->webView()->isAncestorOf(under);
    };
    int notchesOverTheWebPart = 0;
    // The limit of 40 ends the loop if the wheel stops moving the page, and the check below then
    // fails instead of hanging.
    for (int i = 0; i < 40 && scroll->contentOffset().y() < end; ++i) {
        // Asked before the notch is sent, so it counts the notches that really start over the web
        // part.
        notchesOverTheWebPart += overTheWebPart() ? 1 : 0;
        ScreenDriver::wheelThroughWindow(scroll, middle, -120);
    }
    EXPECT_EQ(scroll->contentOffset().y(), end) << "turned towards the person, the wheel reaches the page's end";
    // Shows that the web part was under the pointer for part of the way; otherwise reaching the
    // end would say nothing about it.
    EXPECT_GE(notchesOverTheWebPart, 2);
    ASSERT_TRUE(overTheWebPart());
    for (int i = 0; i < 40 && scroll->contentOffset().y() > 0; ++i)
        ScreenDriver::wheelThroughWindow(scroll, middle, 120);
    EXPECT_EQ(scroll->contentOffset().y(), 0) << "turned away, back to the book's picture";

    // A drag over the web part moves the page the same way.
    ScreenDriver::swipe(scroll, middle + QPoint(0, 100), middle - QPoint(0, 100));
    // The finger travels 200 upwards from an offset of 0, and more than half of that must arrive
    // as scrolling.
    EXPECT_GT(scroll->contentOffset().y(), 100);
}

// The book page's own way back floats at its top left. As the page scrolls, what the window
// paints there stays the button on its ground: the picture, the title and the introduction
// never pass under it.
TEST_F(BookStoreViewControllerTest, ThePageScrollsClearOfItsBackButton)
{
    BookDetailViewController *detail = openFirstBook();
    ASSERT_NE(detail, nullptr);
    ASSERT_FALSE(HasFailure());
    QWidget *window = ScreenDriver::window();
    QPushButton *back = detail->leftButton();
    // Given in the window's coordinates, because the window is grabbed and not the button: the
    // image then holds whatever is painted at that place, above or behind the button.
    const QRect corner(back->mapTo(window, QPoint(0, 0)), back->size());
    const QImage atRest = window->grab(corner).toImage();
    platform::ScrollView *scroll = detail->scrollView();
    const QPoint middle = scroll->rect().center();
    QStringList covered; // the offsets at which something else showed there
    for (int i = 0; i < 6; ++i) {
        ScreenDriver::wheelThroughWindow(scroll, middle, -120);
        // The picture is compared at rest, so a movement still under way cannot blur the result.
        ScreenDriver::settle();
        const QImage now = window->grab(corner).toImage();
        // Counts differing pixels, each comparison adding 0 or 1. Both images are of the same
        // corner, so their sizes agree.
        int changed = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                changed += now.pixel(x, y) != atRest.pixel(x, y);
        if (changed > 0)
            covered << QString::number(scroll->contentOffset().y());
    }
    // An unchanged corner proves something only if the page has moved beneath it.
    EXPECT_GT(scroll->contentOffset().y(), 100) << "the page scrolled";
    EXPECT_TRUE(covered.isEmpty()) << "the page ran under the back button at offsets " << qPrintable(covered.join(", "));
}

TEST_F(BookStoreViewControllerTest, PricesShowOneDecimalAndTheIntroductionSetsTheLayout)
{
    struct Case {
        const char *name;
        QVariant present, original;
        const char *presentText, *originalText;
        QString introduction;
    };
    // Prices may come as numbers or as text: 20.26 is rounded to "20.3", and "x", which is no
    // number, shows as "0.0". The introductions cover one line, forced line breaks and 300
    // characters that must wrap.
    const QList<Case> cases{
        {"whole numbers", 25, 32, "25.0", "32.0", "一行"},
        {"halves", 12.5, 20.26, "12.5", "20.3", "第一行\n第二行\n第三行\n第四行"},
        {"prices as text", "18.8", "x", "18.8", "0.0", QString(300, QChar(u'长'))},
    };
    for (const Case &c : cases) {
        server().setReply(CardStoreEndpoints::kStoreRole, "GET", CardStoreEndpoints::kCommodityInfo,
                          devserver::Reply::json(QVariantMap{{"commodity", QVariantMap{{"commodityCode", "X1"}, {"presentPrice", c.present},
                                                                                      {"originalPrice", c.original},
                                                                                      {"introduction", c.introduction},
                                                                                      {"mDetailUrl", "commodity/detail/C001.html"}}}}));
        auto *detail = new BookDetailViewController;
        // Set before the screen is shown, so the page knows its book when it asks for it.
        detail->setCodeString("X1");
        ScreenDriver::show(new BaseNavigationController(detail));
        ASSERT_TRUE(testsupport::waitFor([&] { return detail->bookModel() != nullptr; })) << c.name;
        EXPECT_EQ(detail->presentPriceLabel()->text(), c.presentText) << c.name;
        EXPECT_EQ(detail->originalPriceLabel()->text(), c.originalText) << c.name;
        // Measured with the label's own font and width and practically no limit in height, so that
        // only the width decides where lines break.
        const int textHeight = platform::TextMetrics::size(c.introduction, detail->adverLabel()->font(),
                                                           QSize(detail->adverLabel()->width(), QWIDGETSIZE_MAX), true).height();
        // The label keeps 30 beyond its text: a text measured at 40 gives a label of 70.
        EXPECT_EQ(detail->adverLabel()->height(), textHeight + 30) << c.name;
        // The content ends exactly with the introduction, so a longer text makes it longer by the
        // same amount.
        EXPECT_EQ(detail->contentView()->geometry().bottom(), detail->adverLabel()->geometry().bottom()) << c.name;
    }
}

TEST_F(BookStoreViewControllerTest, BuyWaitsForTheBookAndAPageThatNeverFinishesOrFailsLeavesTheScreenUsable)
{
    // The request stays open, which keeps the model null for as long as this first page is used.
    server().setReply(CardStoreEndpoints::kStoreRole, "GET", CardStoreEndpoints::kCommodityInfo, devserver::Reply::never());
    auto *detail = new BookDetailViewController;
    detail->setCodeString("C001");
    ScreenDriver::show(new BaseNavigationController(detail));
    ScreenDriver::tap(detail->buyButton());
    EXPECT_EQ(ScreenDriver::visibleScreen(), detail) << "nothing to buy before the book has arrived";
    EXPECT_TRUE(detail->presentPriceLabel()->text().isEmpty());

    // Replaces the reply that never comes; the second page gets its book, but with an address
    // whose web page is then dropped.
    server().setReply(CardStoreEndpoints::kStoreRole, "GET", CardStoreEndpoints::kCommodityInfo,
                      devserver::Reply::json(QVariantMap{{"commodity", QVariantMap{{"commodityCode", "C9"}, {"mDetailUrl", "no/such/page.html"}}}}));
    server().setReply(CardStoreEndpoints::kStoreRole, "GET", "/no/such/page.html", devserver::Reply::drop());
    auto *failing = new BookDetailViewController;
    failing->setCodeString("C9");
    ScreenDriver::show(new BaseNavigationController(failing));
    ASSERT_TRUE(testsupport::waitFor([&] { return failing->bookModel() != nullptr; }));
    // The loading must end as well as the overlay, because either one alone could still be about
    // to change.
    EXPECT_TRUE(testsupport::waitFor([&] { return !failing->webView()->isLoading() && ScreenDriver::overlays().isEmpty(); }, 60000))
        << "a page that fails takes its overlay with it";
    ScreenDriver::tap(failing->buyButton());
    // Buying depends on the book's details and not on its web page, so the form opens although
    // that page failed.
    EXPECT_NE(dynamic_cast<BookOrderViewController *>(ScreenDriver::visibleScreen()), nullptr);
}

} // namespace
