/*
 * Opens the category grid and the book lists it leads to against a test server, then checks the
 * widgets together with the exact queries that went out. The fixture's helpers show a screen, wait
 * for its request to be logged, wait for the traffic to settle and then let the interface catch
 * up, so a test can read the screen straight afterwards. The request log, the reply overrides and
 * the record of shown messages are shared within a test, and one that opens several screens clears
 * or marks them in between. Tree parsing and the row badge are checked directly, without opening a
 * screen.
 */
#include "AudioBookScreenTest.h"

#include "books/BookBadge.h"
#include "books/BookCateCollectionReusableView.h"
#include "books/BookCateCollectionViewCell.h"
#include "books/BookCategoryViewController.h"
#include "books/BookImage.h"
#include "books/BookListViewController.h"
#include "books/BookListenDetailViewController.h"
#include "books/CateBookTableViewCell.h"
#include "model/BookCategory.h"
#include "model/JsonValue.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"

#include <QLabel>
#include <QTest>

namespace {

using testsupport::ScreenDriver;

class BookCategoryViewControllerTest : public AudioBookScreenTest {
protected:
    BookCategoryViewController *open()
    {
        auto *screen = showInTabs(new BookCategoryViewController);
        // The count is absolute, so a test that calls open() more than once has to clear the
        // request log before each call, or the wait is met by an earlier request. The checks here
        // are EXPECT because a function that returns a value cannot use the ASSERT macros; after a
        // failure the screen is still returned.
        EXPECT_TRUE(waitForRequestsTo(kTree, 1));
        EXPECT_TRUE(settled());
        ScreenDriver::settle();
        return screen;
    }
    BookListViewController *openList(std::function<void(BookListViewController *)> set)
    {
        // Lists opened earlier in the same test leave their requests in the log, so the wait is
        // for one more than there were.
        const qsizetype before = requestsTo(kList).size();
        // The callback runs before the list is shown, so the category or home flag is in place
        // when the first page is asked for.
        auto *list = new BookListViewController;
        set(list);
        showInTabs(list);
        EXPECT_TRUE(waitForRequestsTo(kList, before + 1));
        EXPECT_TRUE(settled());
        ScreenDriver::settle();
        return list;
    }
    // The query of every book-page request as it went out (parameters in their order).
    QStringList pagesAsked()
    {
        QStringList pages;
        for (const auto &r : requestsTo(kList))
            pages << r.rawQuery;
        return pages;
    }
    // A person pulls the list up past its end until the footer asks for a page.
    void pullUp(BookListViewController *list)
    {
        auto *table = list->tableView();
        // The loop stops at the first turn that raises this count, so one call stands for one
        // page. The cap of 80 turns keeps a list that never asks from hanging the test.
        const qsizetype before = requestsTo(kList).size();
        const QPoint middle(table->width() / 2, table->height() / 2);
        // A new pull: the wheel has rested since the last one.
        for (int i = 0; i < 80 && requestsTo(kList).size() == before; ++i) {
            ScreenDriver::wheelAt(table, middle, -120, i == 0 ? 1000 : -1);
            ScreenDriver::settle();
        }
        // If no wheel turn led to a request, a finger swipe from 20 above the bottom edge up to 40
        // is tried before the wait below decides.
        if (requestsTo(kList).size() == before)
            ScreenDriver::swipe(table, QPoint(table->width() / 2, table->height() - 20), QPoint(table->width() / 2, 40));
        EXPECT_TRUE(waitForRequestsTo(kList, before + 1));
        EXPECT_TRUE(settled());
        ScreenDriver::settle();
    }
};

TEST_F(BookCategoryViewControllerTest, TheGridShowsOneSectionPerCategoryWithSubcategoriesAndACellOpensItsList)
{
    auto *screen = open();
    EXPECT_EQ(screen->title(), "分类");
    EXPECT_TRUE(shown.toasts().isEmpty());
    // The demo tree: 儿童故事 with three, 安全教育 with two, 即将上线 with an empty list.
    auto *grid = screen->cateCollectionView();
    // 即将上线 has an empty list and is dropped, which leaves two of the three categories. This is an
    // ASSERT because section 1 is indexed below.
    ASSERT_EQ(screen->dataArray().size(), 2);
    EXPECT_EQ(screen->numberOfItemsInSection(grid, 0), 3);
    EXPECT_EQ(screen->numberOfItemsInSection(grid, 1), 2);
    auto *header = dynamic_cast<BookCateCollectionReusableView *>(grid->supplementaryView(platform::SupplementaryKind::Header, 1));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleLabel()->text(), "安全教育");
    auto *cell = dynamic_cast<BookCateCollectionViewCell *>(grid->cellForItemAtIndexPath({0, 2}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLabel()->text(), "成语故事");
    const int w = grid->width();
    // The 30 is the left margin of 10 plus 20 for the gap and the right side. A grid 390 wide
    // gives cells of (390 - 30) / 2 = 180; the division is whole, so 375 gives 172.
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 0}).size(), QSize((w - 30) / 2, 50));
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 0}).x(), 10);
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 1}).y(), grid->frameForItemAtIndexPath({0, 0}).y()) << "two cells a line";

    // The last cell of the shorter section.
    auto *last = grid->cellForItemAtIndexPath({1, 1});
    ASSERT_NE(last, nullptr);
    ScreenDriver::tap(last);
    auto *list = dynamic_cast<BookListViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->bookCate(), nullptr);
    EXPECT_EQ(list->bookCate()->categoryCode(), "202");
    ASSERT_TRUE(waitForRequestsTo(kList, 1));
    // The code of the tapped subcategory travels through bookCate() into the query, and a new list
    // starts at page 1 with ten books a page.
    EXPECT_EQ(pagesAsked(), QStringList{"pageNumber=1&pageSize=10&categoryCode=202"});
    // A logged request only shows that the question arrived, so the row count is waited for
    // separately.
    ASSERT_TRUE(testsupport::waitFor([&] { return list->booksArray().size() == 1; }));
    EXPECT_TRUE(list->title().isEmpty());
    ScreenDriver::tap(ScreenDriver::findByName("leftButton"));
    // Compared by pointer: going back has to reveal the same grid object, which is also why no
    // second tree request appears.
    EXPECT_EQ(ScreenDriver::visibleScreen(), screen);
    EXPECT_EQ(requestsTo(kTree).size(), 1) << "the tree is not asked again";
}

TEST_F(BookCategoryViewControllerTest, TheTreeKeepsOnlyCategoriesWithANonEmptyListOfSubcategories)
{
    // A valid QVariant holding a null pointer, unlike QVariant(), which is invalid. cat() tells
    // them apart with isValid(): this one writes the childCategory key with a null value, while
    // QVariant() leaves the key out.
    const QVariant null = QVariant::fromValue(nullptr);
    struct Case {
        const char *name;
        QVariant reply;
        QStringList shown; // "name:sub,sub"
    };
    const auto cat = [](const char *code, const QVariant &children) {
        QVariantMap m{{"categoryCode", code}, {"categoryName", QString::fromLatin1("C") + code}};
        if (children.isValid())
            m.insert("childCategory", children);
        return QVariant(m);
    };
    // Neither of these has children of its own, one lacking the key and one having an empty list.
    // Both still appear under C1, so the filter applies to the top level and not to subcategories.
    const QVariantList one{cat("11", QVariant()), cat("12", QVariantList{})};
    // The filter looks at the raw list, not at what could be read from it: category 4 holds only
    // the number 5, so it stays and prints as "C4:" with nothing after the colon. In the last case
    // the subcategory has a code but no name, and its empty name also prints as nothing.
    const QList<Case> cases{
        {"only the first has children", QVariantList{cat("1", one), cat("2", QVariantList{}), cat("3", QVariant())}, {"C1:C11,C12"}},
        {"children null", QVariantList{cat("1", null), cat("2", QVariantList{cat("21", QVariant())})}, {"C2:C21"}},
        {"children not a list", QVariantList{cat("1", QVariantMap{{"a", 1}}), cat("2", "x")}, {}},
        {"elements of wrong kinds", QVariantList{7, "x", null, cat("4", QVariantList{5})}, {"C4:"}},
        {"an empty array", QVariantList{}, {}},
        {"an object", QVariantMap{{"rows", QVariantList{cat("1", one)}}}, {}},
        {"codes as numbers", QVariantList{QVariantMap{{"categoryCode", 5}, {"categoryName", "N"}, {"childCategory", QVariantList{QVariantMap{{"categoryCode", 51}}}}}},
         {"N:"}},
    };
    for (const Case &c : cases) {
        QStringList shown;
        for (const auto &category : BookCategory::tree(c.reply)) {
            QStringList subs;
            for (const auto &sub : category->children())
                subs << sub->categoryName();
            shown << category->categoryName() + ":" + subs.join(',');
        }
        EXPECT_EQ(shown, c.shown) << c.name;
    }
    // The text "N:" cannot tell a nameless subcategory from none at all, so the codes are read
    // here; the numbers 5 and 51 come out as strings. This takes the last entry of the table, so
    // new cases belong before it.
    const auto numbers = BookCategory::tree(cases.last().reply);
    ASSERT_EQ(numbers.size(), 1);
    EXPECT_EQ(numbers[0]->categoryCode(), "5");
    EXPECT_EQ(numbers[0]->children()[0]->categoryCode(), "51");
    // A subcategory keeps its own children as the reply gave them.
    const auto kept = BookCategory::tree(QVariantList{cat("1", QVariantList{cat("11", QVariantList{cat("111", QVariant())})})});
    // The third level is not built into objects; it stays in childCategory() as the raw list, here
    // with its one entry.
    EXPECT_EQ(kept[0]->children()[0]->childCategory().toList().size(), 1);
}

TEST_F(BookCategoryViewControllerTest, AFailedTreeShowsTheToastAndAnEmptyOneNothing)
{
    struct Case {
        const char *name;
        devserver::Reply reply;
        bool toast;
    };
    // The first three replies give no usable JSON and show the message. The last two are valid
    // JSON without a category in it, which counts as an empty tree and stays silent.
    const QList<Case> cases{
        {"no reply", devserver::Reply::drop(), true},
        {"an error status", devserver::Reply::json(QVariantMap{{"error", 1}}, 500), true},
        {"not JSON", devserver::Reply::raw("<html>", "text/html"), true},
        {"an empty array", devserver::Reply::json(QVariantList{}), false},
        {"an object", devserver::Reply::json(QVariantMap{{"rows", QVariantList{}}}), false},
    };
    for (const Case &c : cases) {
        // Each round starts afresh: open() waits for the first tree request in the log, and the
        // mark below keeps the previous round's toast out of this round's comparison.
        server().clearRequests();
        reply(kTree, c.reply);
        shown.mark();
        auto *screen = open();
        if (c.toast) {
            EXPECT_TRUE(shown.waitForOverlay("网络有问题，请稍候再试")) << c.name;
        }
        // The whole list is compared, so a second toast for the same failure would fail too.
        EXPECT_EQ(shown.toasts(), c.toast ? QStringList{"网络有问题，请稍候再试"} : QStringList()) << c.name;
        EXPECT_TRUE(screen->dataArray().isEmpty()) << c.name;
        EXPECT_EQ(screen->numberOfSectionsInCollectionView(screen->cateCollectionView()), 0) << c.name;
    }
}

TEST_F(BookCategoryViewControllerTest, PullingUpAsksTheNextPageEveryTimeAndRowsShowTheBookWithTheBadgeOneFinished)
{
    const auto category = std::make_shared<BookCategory>();
    category->setCategoryCode("101");
    // Capturing by reference is fine here because openList() calls the lambda before it returns.
    auto *list = openList([&](BookListViewController *l) { l->setBookCate(category); });
    EXPECT_TRUE(list->tableView()->isVisible());
    ASSERT_EQ(list->booksArray().size(), 10);
    const auto &first = *list->booksArray().first();
    auto *cell = dynamic_cast<CateBookTableViewCell *>(list->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->height(), 120);
    EXPECT_EQ(cell->bookName()->text(), first.bookName());
    EXPECT_EQ(cell->authorLabel()->text(), first.author());
    EXPECT_EQ(cell->publisherLabel()->text(), first.publisher());
    EXPECT_EQ(cell->introduceLabel()->text(), first.introduction());
    EXPECT_EQ(cell->bookImageView()->imageURL().toString(), ServerConfig::BookBaseURL() + first.imgUrl());

    // 35 books in 101: pages of 10, 10, 10, 5; the short one ends the list.
    for (int i = 0; i < 3; ++i)
        pullUp(list);
    // The expected queries are pages 1 to 4: the first from opening the list, the other three from
    // the pulls. The rows add up to 10 + 10 + 10 + 5 = 35, and the fourth page, being shorter than
    // ten, puts the footer into NoMoreData.
    QStringList pages;
    for (int page = 1; page <= 4; ++page)
        pages << QString("pageNumber=%1&pageSize=10&categoryCode=101").arg(page);
    EXPECT_EQ(pagesAsked(), pages);
    EXPECT_EQ(list->booksArray().size(), 35);
    EXPECT_EQ(list->nowPage(), 4);
    EXPECT_EQ(list->tableView()->refreshFooter()->state(), platform::RefreshControl::State::NoMoreData);

    ScreenDriver::tapRow(list->tableView(), {0, 3});
    auto *detail = dynamic_cast<BookListenDetailViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(detail, nullptr);
    // Row 3 has to open the fourth book of the array, so the code passed on is compared with that
    // entry.
    EXPECT_EQ(detail->bookCode(), list->booksArray()[3]->bookCode());
    ASSERT_TRUE(settled());
}

TEST_F(BookCategoryViewControllerTest, OneSpinOfTheWheelPastTheEndAsksOnePage)
{
    const auto category = std::make_shared<BookCategory>();
    category->setCategoryCode("101");
    auto *list = openList([&](BookListViewController *l) { l->setBookCate(category); });
    // A list that goes on: every further page is a full one.
    QVariantList ten;
    for (int i = 0; i < 10; ++i)
        ten << QVariantMap{{"bookCode", QStringLiteral("G%1").arg(i)}, {"bookName", QStringLiteral("书%1").arg(i)}};
    // Set only after the list has opened, so page 1 is the demo data and the pages after it come
    // from this reply. Being full pages, they never end the list.
    server().setReply("book", "GET", path(kList), devserver::Reply::json(QVariantMap{{"rows", ten}}));
    auto *table = list->tableView();
    const qsizetype before = requestsTo(kList).size();
    // Twenty turns in a second past the end (by the events' own times), the page's answer
    // coming back after the first turn and the spin going on over the longer list (kept at
    // its end as the page makes it longer). The answer is waited for, not timed: the loading
    // overlay takes the turns that land on it, however long a busy machine keeps it up.
    const QPoint middle(table->width() / 2, table->height() / 2);
    const qsizetype rowsBefore = list->booksArray().size();
    for (int i = 0; i < 20; ++i) {
        table->setContentOffset(table->maximumOffset());
        // The first turn comes 1000 after whatever went before and so begins a new pull; the other
        // 19 follow at 50 each, 950 in all, and belong to the same spin.
        ScreenDriver::wheelAt(table, middle, -120, i == 0 ? 1000 : 50);
        if (i == 0) {
            ASSERT_TRUE(waitForRequestsTo(kList, before + 1));
            ASSERT_TRUE(testsupport::waitFor([&] { return list->booksArray().size() == rowsBefore + 10; }));
            ASSERT_TRUE(settled());
        }
    }
    EXPECT_TRUE(settled());
    EXPECT_EQ(requestsTo(kList).size(), before + 1) << pagesAsked().join(" ").toStdString();
    // After a rest the wheel pulls again, for the page after.
    table->setContentOffset(table->maximumOffset());
    ScreenDriver::wheelAt(table, middle, -120, 1000);
    EXPECT_TRUE(waitForRequestsTo(kList, before + 2));
    EXPECT_TRUE(settled());
    EXPECT_EQ(requestsTo(kList).size(), before + 2);
    // Page 1 came from opening, page 2 from the whole spin and page 3 from the single turn after
    // the rest.
    EXPECT_EQ(list->nowPage(), 3);
}

TEST_F(BookCategoryViewControllerTest, TheBadgeReadsOneAsFinishedAndAReusedRowKeepsItsBadgeForOtherValues)
{
    // Flags 1, 0, 7 in turn through one reused cell.
    CateBookTableViewCell cell;
    // The order of the cases matters. 7 and -1 leave the picture alone, so they show what the 0
    // before them set; placed right after the 1 they would show the finished badge.
    struct Case {
        const char *name;
        qint64 flag;
        QString badge;
    } cases[] = {
        {"1 finished", 1, BookBadge::finished()},
        {"0 serialising", 0, BookBadge::serialising()},
        {"7 keeps the last", 7, BookBadge::serialising()},
        {"-1 keeps the last", -1, BookBadge::serialising()},
    };
    for (const Case &c : cases) {
        // The model is new in each round while the cell is not, so a badge that stays can only
        // come from the cell.
        BookListenModel book;
        book.setIsSend(c.flag);
        cell.setBook(book);
        EXPECT_EQ(BookImage::name(cell.isEndImageView()), c.badge) << c.name;
    }
}

TEST_F(BookCategoryViewControllerTest, TheHomeListsAskTheirOwnParameterAndAFailedPageIsSilentAndNotAskedAgain)
{
    // A home list has no category: its flag puts bestSeller=1 where categoryCode would otherwise
    // stand.
    auto *best = openList([](BookListViewController *l) { l->setBestSellerPage(true); });
    EXPECT_EQ(pagesAsked(), QStringList{"pageNumber=1&pageSize=10&bestSeller=1"});
    EXPECT_EQ(best->booksArray().size(), 10);
    EXPECT_EQ(best->booksArray().first()->bookCode(), "B001");

    // Empties the log so that pagesAsked() below holds only the queries of the second list.
    server().clearRequests();
    reply(kList, devserver::Reply::drop());
    shown.mark();
    auto *fresh = openList([](BookListViewController *l) { l->setNewPublisherPage(true); });
    EXPECT_TRUE(fresh->tableView()->isVisible());
    EXPECT_TRUE(fresh->booksArray().isEmpty());
    EXPECT_TRUE(shown.toasts().isEmpty());
    // The demo replies are back before the pull, so the next page can succeed.
    server().clearOverrides();
    pullUp(fresh);
    QStringList pages = pagesAsked();
    pages.removeDuplicates(); // a dropped GET is sent again once by Qt's network layer
    // The failed page 1 still counts as asked, so the pull moves on to page 2 and the ten rows
    // below are that page's. With a resent GET the log reads 1, 1, 2 and becomes 1, 2 once
    // duplicates are removed.
    EXPECT_EQ(pages, (QStringList{"pageNumber=1&pageSize=10&newPublish=1", "pageNumber=2&pageSize=10&newPublish=1"}));
    EXPECT_EQ(fresh->booksArray().size(), 10);
}

} // namespace
