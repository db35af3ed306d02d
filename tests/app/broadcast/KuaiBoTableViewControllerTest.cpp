/*
 * Checks the screen that lists the archived broadcasts: order and texts, read marks, reloading,
 * pull to refresh, opening a row and the reuse of cells. Tests fill the archive with archive(),
 * then call open(), which shows the screen and thereby starts a fetch of its own; most wait for
 * that fetch to end before acting. The archive runs from oldest to newest while the rows run from
 * newest to oldest, so row and archive indexes count in opposite directions. The read mark travels
 * from a tapped row to the archive and back to the cells.
 */
#include "broadcast/BlessViewController.h"
#include "broadcast/HtmlViewController.h"
#include "broadcast/KuaiBoStore.h"
#include "broadcast/KuaiBoTableViewController.h"
#include "data/ServerConfig.h"
#include "core/BaseNavigationController.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/ShownTexts.h"
#include "support/Wait.h"

#include "platform/app/UserDefaults.h"

#include <QLabel>

#include "devserver/services/BroadcastEndpoints.h"

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

namespace BroadcastEndpoints = devserver::BroadcastEndpoints;

const QString kFetch = BroadcastEndpoints::kBatchList;

// Entries in extra are added or replace the defaults. There is no htmlUrl by default, so a plain
// message has no page and opens as a greeting view.
QVariantMap listedMessage(const QString &code, qint64 createTime, const QVariantMap &extra = {})
{
    QVariantMap m{{"fileCode", code}, {"fileTitle", "标题" + code}, {"createTime", createTime},
                  {"fileContent", "正文" + code}, {"fileSummary", "摘要" + code}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

class KuaiBoTableViewControllerTest : public testsupport::AppServerFixture {
protected:
    void SetUp() override
    {
        AppServerFixture::SetUp();
        // The screen fetches whenever it opens, so an empty reply is the default; a test that
        // wants news or a failure replaces it.
        server().setReply("oa", "POST", kFetch, Reply::json(QVariantList{}));
    }
    // Puts messages into the archive past the server. It adds to what is kept, so a test can also
    // call it while the list is on screen.
    void archive(const QVariantList &messages)
    {
        KuaiBoStore::processKuaiBoMessage(KuaiBoStore::loadData(messages));
    }
    // The archive has to be ready before this call if the first rows are to show it.
    void open()
    {
        history = new KuaiBoTableViewController;
        nav = new BaseNavigationController(history);
        ScreenDriver::show(nav);
        ScreenDriver::settle();
    }
    // Scrolls the row into view first, because the table has cells only for rows near the screen.
    // The result can be null: the failure is recorded here, but the function returns and its
    // caller has to cope. The scroll position stays changed.
    platform::TableViewCell *cell(int r)
    {
        platform::TableView *t = history->tableView();
        t->scrollToRowAtIndexPath({0, r});
        ScreenDriver::settle();
        platform::TableViewCell *c = t->cellForRowAtIndexPath({0, r});
        if (!c)
            ADD_FAILURE() << "row " << r << " not shown";
        return c;
    }
    QStringList rowTexts()
    {
        QStringList out;
        for (int r = 0; r < history->tableView()->numberOfRowsInSection(0); ++r) {
            // A row without a cell is skipped, which leaves the list too short, so a comparison
            // with the expected rows fails as well.
            if (platform::TableViewCell *c = cell(r))
                out << c->textLabel()->text();
        }
        return out;
    }
    // False also when the row has no cell; cell() has then already recorded a failure.
    bool rowIsRead(int r)
    {
        platform::TableViewCell *c = cell(r);
        return c && c->textLabel()->property("read").toBool();
    }
    // The overlays on the history now: the busy one stays until its answer; what a toast said is
    // read from `shown`, as it goes by itself.
    QStringList overlays() { return ScreenDriver::overlayTexts(history->view()); }

    testsupport::ShownTexts shown;
    KuaiBoTableViewController *history = nullptr;
    BaseNavigationController *nav = nullptr;
};

TEST_F(KuaiBoTableViewControllerTest, ListsTheArchiveNewestFirstWithTheRightTextAndReadMarks)
{
    // One message for each way to choose a row's text: a page shows the summary, no page shows the
    // content without the white space around it, and an htmlUrl that is present but empty still
    // counts as a page. The line break inside the second text has to survive.
    archive({listedMessage("1", 1765400000000, {{"htmlUrl", "kuaibo/file/1.html"}}),
             listedMessage("2", 1765400001000, {{"fileContent", " \t第二条\n正文\t "}}),
             listedMessage("3", 1765400002000, {{"htmlUrl", ""}})});
    // Index 0 is the oldest, message 1, which the list shows last. That is why row 2 is expected
    // to be read, and why row 0 shows the time of kept[2].
    auto kept = *KuaiBoStore::returnLastMessageArry();
    kept[0]->setRead(1);
    platform::UserDefaults::standardUserDefaults().setObject(KuaiBoStore::dataConversion(kept), KuaiBoStore::archiveKey());

    open();
    EXPECT_EQ(history->title(), "快播消息");
    EXPECT_TRUE(shown.overlayTexts().contains("加载中"));
    ASSERT_TRUE(waitForRequests(1));
    // The busy overlay goes away when the fetch has answered; until then the rows could still
    // change under the checks.
    ASSERT_TRUE(waitFor([&] { return overlays().isEmpty(); }));
    // An empty page with an empty text counts as a page: its summary shows.
    EXPECT_EQ(rowTexts(), (QStringList{"摘要3", "第二条\n正文", "摘要1"}));
    EXPECT_FALSE(rowIsRead(0));
    EXPECT_FALSE(rowIsRead(1));
    EXPECT_TRUE(rowIsRead(2));
    ASSERT_NE(cell(0), nullptr);
    EXPECT_EQ(cell(0)->detailTextLabel()->text(), kept[2]->time().toString());
    // The fetch asked from the newest kept message on.
    EXPECT_EQ(server().requests("oa", kFetch).first().form.value("startTime"), "1765400002000");
}

TEST_F(KuaiBoTableViewControllerTest, WithoutAnArchiveOneRowReloadsAndEmptyListShowsNone)
{
    open();
    // The key was never written, and this gives a single row with the empty text. An archive that
    // holds an empty list, further down, gives no row at all.
    ASSERT_TRUE(shown.waitForOverlay("没有新消息"));
    EXPECT_EQ(rowTexts(), QStringList{KuaiBoTableViewController::emptyText()});

    // The row fetches again; now the server fails.
    server().setReply("oa", "POST", kFetch, Reply::raw("down", "text/plain", 500));
    // Old requests are cleared and the overlay record is marked anew, so the checks below see only
    // what the tap causes.
    server().clearRequests();
    shown.mark();
    history->tableView()->tapRowAtIndexPath({0, 0});
    EXPECT_TRUE(shown.overlayTexts().contains("加载中"));
    ASSERT_TRUE(shown.waitForOverlay("加载失败"));
    EXPECT_EQ(server().requests("oa", kFetch).size(), 1);
    EXPECT_EQ(rowTexts(), QStringList{KuaiBoTableViewController::emptyText()});
    // The first screen is removed before the second is opened, so that only one list is alive and
    // fetching.
    nav->deleteLater();
    ScreenDriver::settle();

    platform::UserDefaults::standardUserDefaults().setObject(QVariantList{}, KuaiBoStore::archiveKey());
    open();
    EXPECT_EQ(history->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(KuaiBoTableViewControllerTest, PullToRefreshShowsNewMessagesOrTheFailureAndStops)
{
    archive({listedMessage("1", 1765400000000)});
    open();
    // The opening fetch must be over before the reply is changed, or it could bring message 9
    // itself and the pull would prove nothing.
    ASSERT_TRUE(waitFor([&] { return overlays().isEmpty() && server().requestCount() == 1; }));
    server().setReply("oa", "POST", kFetch, Reply::json(QVariantList{listedMessage("9", 1765400009000)}));
    shown.mark();
    history->head()->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return history->tableView()->numberOfRowsInSection(0) == 2; }));
    // The head has stopped by the time the new row is there.
    EXPECT_FALSE(history->head()->isRefreshing());
    EXPECT_EQ(rowTexts().first(), "正文9");
    EXPECT_EQ(shown.overlayTexts(), QStringList()) << "no progress overlay or toast for a pull";

    server().setReply("oa", "POST", kFetch, Reply::raw("down", "text/plain", 500));
    shown.mark();
    // A failing pull does put up a toast, unlike the successful one above, and it must stop the
    // head and leave both rows in place.
    history->head()->beginRefreshing();
    ASSERT_TRUE(shown.waitForOverlay("加载失败"));
    EXPECT_FALSE(history->head()->isRefreshing());
    EXPECT_EQ(history->tableView()->numberOfRowsInSection(0), 2);
}

TEST_F(KuaiBoTableViewControllerTest, OpeningMarksReadWithoutLosingMessagesArchivedMeanwhile)
{
    archive({listedMessage("1", 1765400000000, {{"htmlUrl", "kuaibo/file/1.html"}, {"htmlFilterImgUrl", "kuaibo/file/1_text.html"}}),
             listedMessage("2", 1765400001000)});
    open();
    ASSERT_TRUE(waitFor([&] { return overlays().isEmpty() && server().requestCount() >= 1; }));
    ASSERT_TRUE(KuaiBoStore::hasUnreadMessage());

    // Another fetch archives a third message while the list is on screen.
    archive({listedMessage("3", 1765400002000)});

    // Row 0 is message 2 (no page): the greeting view, then read.
    history->tableView()->tapRowAtIndexPath({0, 0});
    // The screen still listed two messages when the row was tapped, so row 0 was message 2 even
    // though the archive already held a third.
    ScreenDriver::settle();
    auto *bless = qobject_cast<BlessViewController *>(history->presentedViewController());
    ASSERT_NE(bless, nullptr);
    EXPECT_EQ(bless->labelString(), "标题2");
    EXPECT_EQ(bless->contentString(), "正文2");
    // Message 2 has index 1 in the archive, between 1 and 3. Size and mark are tested together:
    // writing back the screen's own two records would set the mark but lose message 3.
    ASSERT_TRUE(waitFor([&] {
        const auto kept = KuaiBoStore::returnLastMessageArry();
        return kept && kept->size() == 3 && kept->at(1)->read().toInt() == 1;
    }));
    auto kept = *KuaiBoStore::returnLastMessageArry();
    EXPECT_EQ(kept[0]->fileCode().toString(), "1");
    EXPECT_EQ(kept[2]->fileCode().toString(), "3");
    EXPECT_EQ(kept[2]->read().toInt(), 0);
    // The screen shows the merged archive.
    EXPECT_EQ(history->tableView()->numberOfRowsInSection(0), 3);
    history->dismissViewControllerAnimated(false);
    ScreenDriver::settle();

    // Row 2 is message 1 (a page): the detail page without a bar, then read.
    history->tableView()->tapRowAtIndexPath({0, 2});
    ScreenDriver::settle();
    auto *page = qobject_cast<HtmlViewController *>(nav->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "标题1");
    // The archive holds relative addresses; the server's base is put in front only when the page
    // is opened.
    EXPECT_EQ(page->htmlStr(), ServerConfig::OABaseURL() + "kuaibo/file/1.html");
    EXPECT_EQ(page->htmlFilterStr(), ServerConfig::OABaseURL() + "kuaibo/file/1_text.html");
    // A broadcast is opened without a news item, which is what keeps the bar away.
    EXPECT_EQ(page->news(), nullptr);
    nav->popViewControllerAnimated(false);
    ScreenDriver::settle();
    // With the third message merged in, the rows are now 3, 2, 1: the two that were opened are
    // rows 1 and 2, and row 0 is still unread.
    EXPECT_TRUE(rowIsRead(1));
    EXPECT_TRUE(rowIsRead(2));
    EXPECT_FALSE(rowIsRead(0));
    EXPECT_TRUE(KuaiBoStore::hasUnreadMessage());

    history->tableView()->tapRowAtIndexPath({0, 0});
    // Message 3 is the last unread one, so opening it turns the answer for the whole archive.
    ASSERT_TRUE(waitFor([&] { return !KuaiBoStore::hasUnreadMessage(); }));
    kept = *KuaiBoStore::returnLastMessageArry();
    ASSERT_EQ(kept.size(), 3);
    for (const auto &m : kept)
        EXPECT_EQ(m->read().toInt(), 1);
}

// Through the window: a row tapped, its greeting view closed by its button, and a row
// tapped for its page and the page left: on return no row stays highlighted.
TEST_F(KuaiBoTableViewControllerTest, ARowOpenedAndReturnedFromIsNoLongerHighlighted)
{
    archive({listedMessage("1", 1765400000000, {{"htmlUrl", "kuaibo/file/1.html"}}), listedMessage("2", 1765400001000)});
    open();
    ASSERT_TRUE(waitFor([&] { return overlays().isEmpty() && server().requestCount() >= 1; }));
    ScreenDriver::activateWindow();
    platform::TableView *table = history->tableView();
    // Reads the highlight from the cells on screen. The table keeps its own record of the selected
    // row, which is checked separately, as the two could disagree.
    auto highlighted = [&] {
        QList<int> rows;
        for (platform::TableViewCell *c : table->visibleCells())
            if (c->isSelected())
                rows << table->indexPathForCell(c).row;
        return rows;
    };

    // A click on the cell itself goes through the table's mouse handling, where the other tests
    // call tapRowAtIndexPath().
    ScreenDriver::click(table->cellForRowAtIndexPath({0, 0}));
    auto *bless = qobject_cast<BlessViewController *>(history->presentedViewController());
    ASSERT_NE(bless, nullptr);
    // The greeting view slides up before its button can be hit.
    ASSERT_TRUE(waitFor([&] { return bless->view()->pos() == QPoint(0, 0); }));
    ScreenDriver::click(bless->buttonUI());
    ASSERT_TRUE(waitFor([&] { return history->presentedViewController() == nullptr; }));
    EXPECT_TRUE(highlighted().isEmpty()) << "after the greeting view";
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid());

    ScreenDriver::click(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(qobject_cast<HtmlViewController *>(nav->topViewController()), nullptr);
    nav->popViewControllerAnimated(false);
    ScreenDriver::settle();
    EXPECT_TRUE(highlighted().isEmpty()) << "after the page";
}

// Ten thousand archived messages scrolled end to end keep a screenful of cells and a few
// more; every new cell was asked for only when none waited to be reused.
TEST_F(KuaiBoTableViewControllerTest, TenThousandMessagesScrolledEndToEndKeepAScreenfulOfCells)
{
    QVariantList messages;
    // Message i is i seconds after the first, so message 9999 is row 0 and message 0 is row 9999.
    for (int i = 0; i < 10000; ++i)
        messages << listedMessage(QString::number(i), 1765400000000 + i * 1000);
    archive(messages);
    open();
    platform::TableView *table = history->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 10000);
    // For a table 640 high this is 640 / 64 + 2 = 12, so at most 15 cells may exist for the 10000
    // rows.
    const int screenful = table->height() / 64 + 2;
    // Steps of half a height let no row slip past unseen. The last step can stop short of the end,
    // so the line after the loop goes there explicitly.
    for (int y = 0; y <= table->maximumOffset().y(); y += table->height() / 2)
        table->setContentOffset({0, y});
    table->setContentOffset(table->maximumOffset());
    ScreenDriver::settle();
    EXPECT_LE(table->liveCells(), screenful + 3);
    EXPECT_LE(table->cellsCreated(), screenful + 3);
    // Staying under the limit is not enough: a new cell must never have been made while an old one
    // was waiting for reuse.
    EXPECT_EQ(table->cellsMadeWhileReusableWaited(), 0);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 9999})->textLabel()->text(), "正文0") << "oldest last";
}

} // namespace

// Opening the history decodes the archive once: the list on screen after the fetch has
// answered holds the very records the store keeps, not a second decoding of them.
TEST_F(KuaiBoTableViewControllerTest, OpeningDecodesTheArchiveOnce)
{
    archive({listedMessage("1", 1765400000000), listedMessage("2", 1765400001000)});
    open();
    ASSERT_TRUE(waitFor([&] { return overlays().isEmpty() && server().requestCount() >= 1; }));
    ASSERT_TRUE(history->arry().has_value());
    const auto kept = KuaiBoStore::returnLastMessageArry();
    ASSERT_TRUE(kept.has_value());
    // The screen's list has the archive's order, so both can be compared index by index; the
    // newest-first order is applied only when rows are shown.
    ASSERT_EQ(history->arry()->size(), 2);
    ASSERT_EQ(kept->size(), 2);
    // Compares the addresses of the objects, not their contents: a second decoding would give
    // equal records at other addresses.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(history->arry()->at(i).get(), kept->at(i).get()) << "record " << i << " decoded again";

    // Another writer of the key is seen at once.
    platform::UserDefaults::standardUserDefaults().setObject(
        KuaiBoStore::dataConversion(KuaiBoStore::loadData({listedMessage("3", 1765400002000)})), KuaiBoStore::archiveKey());
    // The key was just written without going through the store's own archiving, so records it
    // still holds from before must not be returned: one message is expected, not the earlier two.
    const auto replaced = KuaiBoStore::returnLastMessageArry();
    ASSERT_TRUE(replaced.has_value());
    ASSERT_EQ(replaced->size(), 1);
    EXPECT_EQ(replaced->first()->fileCode().toString(), "3");
    EXPECT_TRUE(KuaiBoStore::hasUnreadMessage());
}
