/*
 * Checks the list that shows one news category in day groups and fetches older pages on demand.
 * open() shows the page, which asks for its first page of items; pull() or a drag past the end
 * asks for the next. Each group in a reply is appended as a table section, and endTime, the
 * publish time of the last item received, is the key sent for the following page. Tests therefore
 * watch the section count, the request log and endTime together.
 */
#include "broadcast/CommonTableViewCell.h"
#include "broadcast/HtmlUnderView.h"
#include "broadcast/HtmlViewController.h"
#include "broadcast/LookMoreTableViewController.h"
#include "data/ServerConfig.h"
#include "shell/AppDelegate.h"
#include "core/BaseNavigationController.h"

#include "devserver/services/KuaiboNewsService.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/ShownTexts.h"
#include "support/Wait.h"

#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"

#include <QLabel>

using devserver::KuaiboNewsService;
using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

const QString kMore = KuaiboNewsService::moreNewsPath();

// Builds a record with the fields these tests need. The time matters most, because the last item's
// publishTime becomes the paging key; the code only makes titles and addresses distinct.
QVariantMap item(const QString &code, qint64 time)
{
    return {{"newsCode", code}, {"newsTitle", "标题" + code}, {"publishTime", time}, {"categoryName", "安全教育"},
            {"htmlUrl", "kuaibo/news/" + code + ".html"}, {"filterImgUrl", "kuaibo/news/" + code + "_text.html"}};
}

class LookMoreTableViewControllerTest : public testsupport::AppServerFixture {
protected:
    // The category and title are set before the page is shown, because the first request goes out
    // on opening and already carries the category.
    void open(const QString &category = "2")
    {
        more = new LookMoreTableViewController;
        more->setNewsCategoryCode(category);
        more->setTitleString("安全教育");
        nav = new BaseNavigationController(more);
        ScreenDriver::show(nav);
        ScreenDriver::settle();
    }
    // Gives the row count of each section in order, so one comparison covers both the number of
    // groups and their sizes, empty ones included.
    QList<int> sectionSizes()
    {
        QList<int> out;
        for (int s = 0; s < more->tableView()->numberOfSections(); ++s)
            out << more->tableView()->numberOfRowsInSection(s);
        return out;
    }
    // Starts a refresh through the footer as a user's pull would. It does not wait for the reply,
    // so callers have to.
    void pull()
    {
        more->footerView()->beginRefreshing();
        // The footer stops at once, before any reply.
        EXPECT_FALSE(more->footerView()->isRefreshing());
    }

    LookMoreTableViewController *more = nullptr;
    BaseNavigationController *nav = nullptr;
};

TEST_F(LookMoreTableViewControllerTest, PagesThroughTheCategoryInDayGroups)
{
    AppDelegate::shared().setTags(QStringList{"湖北省"});
    open();
    EXPECT_EQ(more->title(), "安全教育");
    ASSERT_TRUE(waitFor([&] { return more->tableView()->numberOfSections() == 3; }));
    auto sent = server().requests("oa", kMore);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().method, "GET");
    // The first request has no endTime, and comparing the whole map proves it. Only later pages
    // send the key.
    EXPECT_EQ(sent.first().query, (QVariantMap{{"tags", "湖北省"}, {"ismore", "1"}, {"newsCa", "2"}}));
    EXPECT_EQ(sectionSizes(), (QList<int>{2, 2, 2}));
    const QVariantList all = KuaiboNewsService::news("2");
    // Three groups of two items make six, so the key comes from index 5, the last item shown.
    EXPECT_EQ(more->endTime().toLongLong(), all[5].toMap().value("publishTime").toLongLong());
    EXPECT_EQ(more->tableView()->rectForRowAtIndexPath({1, 1}).height(), 90);
    auto *cell = qobject_cast<CommonTableViewCell *>(more->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLabel()->text(), all[0].toMap().value("newsTitle").toString());
    EXPECT_TRUE(cell->fromLabel()->isHidden());

    server().clearRequests();
    pull();
    ASSERT_TRUE(waitFor([&] { return more->tableView()->numberOfSections() == 5; }));
    sent = server().requests("oa", kMore);
    ASSERT_EQ(sent.size(), 1);
    const QString endTime = sent.first().query.value("endTime").toString();
    EXPECT_EQ(endTime, QString::number(all[5].toMap().value("publishTime").toLongLong()));
    // Thirteen digits mean milliseconds written out in full, neither cut to seconds nor put in
    // exponent form.
    EXPECT_EQ(endTime.size(), 13);
    EXPECT_EQ(sectionSizes(), (QList<int>{2, 2, 2, 2, 2}));

    // Nothing older: an empty reply changes nothing and says nothing.
    testsupport::ShownTexts shown;
    pull();
    // The section count will not change here, so the wait uses the log and the request flag
    // instead. The count is 2 because the log still holds the previous pull, and the flag shows
    // that the reply has been dealt with.
    ASSERT_TRUE(waitFor([&] { return server().requests("oa", kMore).size() == 2 && !more->isRequesting(); }));
    ScreenDriver::settle();
    EXPECT_EQ(sectionSizes(), (QList<int>{2, 2, 2, 2, 2}));
    EXPECT_EQ(shown.toasts(), QStringList());
}

// Through the window: the footer sits below the last group, and a drag past the end asks
// for the older page.
TEST_F(LookMoreTableViewControllerTest, TheFooterSitsBelowTheLastRowAndADragPastTheEndLoadsMore)
{
    open();
    ASSERT_TRUE(waitFor([&] { return more->tableView()->numberOfSections() == 3; }));
    ScreenDriver::activateWindow();
    platform::TableView *table = more->tableView();
    const QRect last = table->rectForRowAtIndexPath({2, 1});
    // The footer's position is relative to the table and the row's rectangle to the scrolled
    // content, so the footer is mapped into the content before the two are compared.
    EXPECT_GE(table->contentView()->mapFrom(table, more->footerView()->pos()).y(), last.top() + last.height()) << "not over the rows";
    server().clearRequests();
    // The table is first moved to its end, so that the drag goes beyond it instead of merely
    // scrolling through rows.
    table->setContentOffset(table->maximumOffset());
    ScreenDriver::settle();
    ScreenDriver::swipe(table, QPoint(160, 300), QPoint(160, 150));
    ASSERT_TRUE(waitFor([&] { return more->tableView()->numberOfSections() == 5; }));
    // A single drag must cause a single request, although it passes through many positions beyond
    // the end.
    EXPECT_EQ(server().requests("oa", kMore).size(), 1);
    const QRect newLast = table->rectForRowAtIndexPath({4, 1});
    EXPECT_GE(table->contentView()->mapFrom(table, more->footerView()->pos()).y(), newLast.top() + newLast.height());
}

TEST_F(LookMoreTableViewControllerTest, EmptyGroupsAreEmptySectionsAndNeverResetThePagingKey)
{
    server().setReply("oa", "GET", kMore,
                      Reply::json(QVariantList{QVariantList{item("a", 1765000003000), item("b", 1765000002000)},
                                               QVariantList{},
                                               QVariantList{item("c", 1765000001000), item("d", 1765000000000)}}));
    open();
    ASSERT_TRUE(waitFor([&] { return more->tableView()->numberOfSections() == 3; }));
    // The empty middle group keeps its place as a section with no rows, so section numbers still
    // match the groups in the reply.
    EXPECT_EQ(sectionSizes(), (QList<int>{2, 0, 2}));
    EXPECT_EQ(more->endTime().toLongLong(), 1765000000000);

    // A page whose groups are all empty keeps the key of the last item shown.
    server().setReply("oa", "GET", kMore, Reply::json(QVariantList{QVariant(QVariantList{})}));
    pull();
    // The empty group still adds a section, taking the count from three to four, but it has no
    // last item to take a new key from.
    ASSERT_TRUE(waitFor([&] { return more->tableView()->numberOfSections() == 4; }));
    EXPECT_EQ(more->endTime().toLongLong(), 1765000000000);

    // Replies of the wrong shape change nothing.
    const std::pair<const char *, Reply> bads[] = {{"a dictionary", Reply::json(QVariantMap{{"rows", 1}})},
                                                   {"status 500", Reply::raw("x", "text/plain", 500)},
                                                   {"a list of scalars", Reply::json(QVariantList{"x", 3})}};
    for (const auto &[name, bad] : bads) {
        SCOPED_TRACE(name);
        server().clearRequests();
        server().setReply("oa", "GET", kMore, bad);
        pull();
        // Both conditions are needed: the request must have reached the server, and the page must
        // be done with the reply. Otherwise the next pull could be ignored as a second request.
        ASSERT_TRUE(waitFor([&] { return server().requests("oa", kMore).size() == 1 && !more->isRequesting(); }));
        EXPECT_EQ(more->endTime().toLongLong(), 1765000000000);
        EXPECT_EQ(server().requests("oa", kMore).first().query.value("endTime"), "1765000000000");
    }
    // A list of non-lists gives empty sections only.
    EXPECT_EQ(sectionSizes(), (QList<int>{2, 0, 2, 0, 0, 0}));
}

TEST_F(LookMoreTableViewControllerTest, OnlyOnePageIsAskedForAtATime)
{
    open();
    ASSERT_TRUE(waitFor([&] { return more->tableView()->numberOfSections() == 3; }));
    server().clearRequests();
    // The delay keeps the first request open while the other pulls arrive. The explicit QVariant
    // around the inner list keeps it nested as one group; with bare braces the two lists could
    // collapse into one.
    server().setReply("oa", "GET", kMore,
                      Reply::json(QVariantList{QVariant(QVariantList{item("x", 1)})}).withDelay(300));
    pull();
    pull();
    pull();
    ASSERT_TRUE(waitFor([&] { return more->tableView()->numberOfSections() == 4; }));
    // The pause is longer than the 300 ms delay, so a second request or a page appended twice
    // would have shown by now.
    testsupport::settle(400);
    EXPECT_EQ(server().requests("oa", kMore).size(), 1);
    EXPECT_EQ(more->tableView()->numberOfSections(), 4);
}

TEST_F(LookMoreTableViewControllerTest, ATapOpensTheDetailPageWithThePraiseBar)
{
    open();
    ASSERT_TRUE(waitFor([&] { return more->tableView()->numberOfSections() == 3; }));
    more->tableView()->tapRowAtIndexPath({1, 0});
    ScreenDriver::settle();
    auto *page = qobject_cast<HtmlViewController *>(nav->topViewController());
    ASSERT_NE(page, nullptr);
    // With two items per group, section 1 row 0 is item 1 * 2 + 0 = 2, the third of the category.
    const QVariantMap third = KuaiboNewsService::news("2")[2].toMap();
    EXPECT_EQ(page->title(), "安全教育");
    EXPECT_EQ(page->htmlStr(), ServerConfig::OABaseURL() + third.value("htmlUrl").toString());
    EXPECT_EQ(page->htmlFilterStr(), ServerConfig::OABaseURL() + third.value("filterImgUrl").toString());
    ASSERT_NE(page->news(), nullptr);
    EXPECT_FALSE(page->underView()->isHidden());
}

} // namespace
