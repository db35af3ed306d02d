/*
 * Drives the item list of a teaching column by taps and drags against the in-process server, and
 * checks the requests it sends as well as what it shows. The screen tests start with openItems,
 * which puts the screen on the navigation stack and keeps it in items; waitForRows then polls its
 * table until the reply has been turned into rows. Replies meant to go wrong must be installed
 * before the screen opens. Time is on the manual clock, so a toast stays up until a test moves it.
 * The last test leaves the server out and taps a bare table with a delegate that records what it
 * is handed.
 */
#include "TeachingScreenTest.h"

#include "Tool/ToolClass.h"
#include "model/JsonValue.h"
#include "teaching/ChildCell.h"
#include "teaching/ChildTableView.h"
#include "teaching/ChildTableViewDelegate.h"
#include "teaching/CollectionListViewController.h"
#include "teaching/DownLoadListViewController.h"
#include "teaching/OrdinaryEduViewController.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/RefreshControl.h"

#include <QLabel>

namespace {

namespace TeachingEndpoints = devserver::TeachingEndpoints;
using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

class OrdinaryEduViewControllerTest : public TeachingScreenTest {
protected:
    // The column is set before the screen is shown, because its code goes into the first request
    // as columnsCode and its name becomes the title.
    OrdinaryEduViewController *openItems(const QString &code, const QString &name)
    {
        auto *screen = new OrdinaryEduViewController;
        screen->setColumnModel(column(code, name));
        items = showInStack(screen);
        return items;
    }
    // Waits for exactly n rows: a table that jumps past n fails the wait instead of passing it.
    bool waitForRows(int n)
    {
        return waitFor([&] { return items->tableView()->numberOfRowsInSection(0) == n; });
    }
    // A QPointer turns null when the screen is deleted, so a later openItems can replace the
    // screen without a dangling pointer staying here.
    QPointer<OrdinaryEduViewController> items;
};

TEST_F(OrdinaryEduViewControllerTest, ShowsThirtyItemsAPageAndTheRestWhenPulledUpAtTheEnd)
{
    openItems("C0302", "消防安全");
    EXPECT_EQ(items->title(), "消防安全");
    ASSERT_TRUE(waitForRows(30)) << "45 items on the server, the first page of 30 shown";
    const auto asked = requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kItems);
    ASSERT_EQ(asked.size(), 1);
    // Checks the order of the parameters on the wire, which the lookups by name below would not
    // notice.
    EXPECT_EQ(order(asked.first()), (QStringList{"pageSize", "pageNumber", "contentTitle", "columnsCode"}));
    EXPECT_EQ(value(asked.first(), "pageSize"), "30");
    EXPECT_EQ(value(asked.first(), "pageNumber"), "1");
    EXPECT_EQ(value(asked.first(), "contentTitle"), "");
    EXPECT_EQ(value(asked.first(), "columnsCode"), "C0302");
    EXPECT_EQ(items->tableView()->rectForRowAtIndexPath({0, 1}).height(), 50);
    // Dragged up at its end, the list asks for page 2 and shows the last 15 lessons.
    ChildTableView *table = items->tableView();
    // Row 29 is the last of the first 30. The list has to stand at its end before the 200-point
    // upward drag, or the drag would only scroll it.
    table->scrollToRowAtIndexPath({0, 29});
    ScreenDriver::swipe(table, QPoint(100, table->height() - 20), QPoint(100, table->height() - 220));
    ASSERT_TRUE(waitForRows(45));
    ASSERT_EQ(requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kItems).size(), 2);
    EXPECT_EQ(value(requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kItems).last(), "pageNumber"), "2");
    EXPECT_EQ(value(requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kItems).last(), "columnsCode"), "C0302");
    // Row 44 is looked up only after the footer has finished refreshing, so that the table is no
    // longer being moved by the load when it is scrolled to its end.
    ASSERT_TRUE(waitFor([&] { return !table->refreshFooter()->isRefreshing(); }));
    table->scrollToRowAtIndexPath({0, 44});
    ScreenDriver::settle();
    // The cell is asked for after the scroll to its row has settled; the cast gives null if no
    // ChildCell is there, and the assertion stops the test before it is used.
    auto *last = qobject_cast<ChildCell *>(table->cellForRowAtIndexPath({0, 44}));
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(ScreenDriver::isShowing(JsonValue::text(items->tableView()->items().last()->CONTENTTITLE()), last));
    EXPECT_TRUE(JsonValue::text(items->tableView()->items().last()->CONTENTTITLE()).startsWith("第45课"));

    // Fifteen of thirty: the column is complete, and its footer says so.
    EXPECT_TRUE(table->refreshFooter()->hasNoMoreData());
    EXPECT_TRUE(ScreenDriver::isShowing("已经全部加载完毕", table));
    EXPECT_EQ(table->numberOfRowsInSection(0), 45);
}

TEST_F(OrdinaryEduViewControllerTest, APriceShowsInGreyWithItsSymbolAndAFreeItemShowsNeither)
{
    // In the traffic column every third item costs 5 points.
    openItems("C0301", "交通安全");
    ASSERT_TRUE(waitForRows(12));
    struct Case {
        const char *name;
        int row;
        bool priced;
    };
    // Prices fall on rows whose index divides by 3: 0 and 3 are priced, 1 is not. Row 3 comes
    // after the free row to show that a price appears again once a cell without one has been set
    // up.
    const QList<Case> cases{{"priced", 0, true}, {"free", 1, false}, {"priced again", 3, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *cell = qobject_cast<ChildCell *>(items->tableView()->cellForRowAtIndexPath({0, c.row}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->titleLabel()->text(), cell->model()->CONTENTTITLE().toString());
        EXPECT_EQ(cell->integralIcon()->isVisible(), c.priced);
        EXPECT_EQ(cell->integrelLabel()->isVisible(), c.priced);
        if (c.priced) {
            EXPECT_EQ(cell->integrelLabel()->text(), "5");
            EXPECT_EQ(cell->integrelLabel()->palette().color(QPalette::WindowText), ToolClass::hexStringToColor("acacac"));
        }
    }
    // A tap opens nothing.
    ScreenDriver::tapRow(items->tableView(), {0, 0});
    // There is no event to wait for when nothing should happen, so the test lets the event loop
    // run a while and then checks that the same screen is still on top.
    testsupport::settle(100);
    EXPECT_EQ(top(), items.data());
}

TEST_F(OrdinaryEduViewControllerTest, CollectedAndDownloadedOpenForTheSameColumn)
{
    openItems("C0301", "交通安全");
    ASSERT_TRUE(waitForRows(12));
    ASSERT_TRUE(ScreenDriver::tapText("收藏"));
    ASSERT_TRUE(waitFor([&] { return qobject_cast<CollectionListViewController *>(top()) != nullptr; }));
    EXPECT_EQ(qobject_cast<CollectionListViewController *>(top())->columnsCode(), QVariant("C0301"));
    // Popped without animation so that the item list is back on top, with its own buttons, before
    // the next text is tapped.
    nav->popViewControllerAnimated(false);
    testsupport::settle(50);
    ASSERT_TRUE(ScreenDriver::tapText("下载"));
    ASSERT_TRUE(waitFor([&] { return qobject_cast<DownLoadListViewController *>(top()) != nullptr; }));
    EXPECT_EQ(qobject_cast<DownLoadListViewController *>(top())->columnsCode(), QVariant("C0301"));
}

TEST_F(OrdinaryEduViewControllerTest, NoRowsOrNoReplySaySoAndBadRowsNeverCrash)
{
    // A case with a toast waits for that text; a null toast means the rows themselves are the sign
    // that the reply has been handled.
    struct Case {
        const char *name;
        Reply reply;
        const char *toast;
        int rows;
    };
    // The title is stored without a code, so one row tests both an overlong text and a missing
    // key.
    const QString longTitle(10000, QChar(u'长'));
    const QList<Case> cases{
        {"no rows", Reply::json(QVariantMap{{"rows", QVariantList{}}, {"total", 0}}), "没有数据", 0},
        {"rows missing", Reply::json(QVariantMap{{"total", 3}}), "没有数据", 0},
        {"no reply", noReply(), "网络不给力", 0},
        {"rows without codes and a 10,000-character title",
         Reply::json(QVariantMap{{"rows", QVariantList{QVariantMap{{"CONTENTTITLE", longTitle}}, QVariantMap{}, 7, "text"}}}),
         nullptr, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the reply of the previous round, and does so before openItems because opening
        // the screen sends the request.
        server().setReply(TeachingEndpoints::kCatalogueRole, "GET", TeachingEndpoints::kItems, c.reply);
        openItems("C0301", "交通安全");
        if (c.toast) {
            EXPECT_TRUE(waitForToast(c.toast));
        } else {
            EXPECT_TRUE(waitForRows(c.rows));
        }
        EXPECT_EQ(items->tableView()->numberOfRowsInSection(0), c.rows);
        // Moves the clock so that the toast goes away. The first two cases expect the same text,
        // and a toast left over from the first would satisfy the second at once.
        clock->advance(2000);
    }
}

// The item table on its own: a tap reaches its delegate once.
class RecordingDelegate : public ChildTableViewDelegate {
public:
    // Keeps the models in tap order and as shared pointers, so the test can compare them with the
    // very objects it put in the table.
    void playWithContentModel(const std::shared_ptr<ContentModel> &model) override { played.append(model); }
    QList<std::shared_ptr<ContentModel>> played;
};

TEST_F(OrdinaryEduViewControllerTest, ATableWithADelegateHandsItTheTappedItemOncePerTap)
{
    auto *host = showInStack(new BaseViewController);
    auto *table = new ChildTableView(QRect(0, 0, 320, 400), platform::TableView::Style::Plain, host->view());
    // A widget added to a parent that is already visible stays hidden in Qt until it is shown
    // itself.
    table->show();
    ChildTableView::Items list;
    for (int i = 0; i < 3; ++i)
        list.append(BaseModel::create<ContentModel>(QVariantMap{{"CONTENTCODE", QString("c%1").arg(i)}, {"CONTENTTITLE", "t"}}));
    table->setItems(list);
    table->reloadData();
    RecordingDelegate delegate;
    // The delegate exists but is not attached yet: the tap has to pass without a receiver and
    // leave the record empty.
    ScreenDriver::tapRow(table, {0, 1});
    EXPECT_TRUE(delegate.played.isEmpty());
    table->setChilddelegate(&delegate);
    ScreenDriver::tapRow(table, {0, 1});
    ScreenDriver::tapRow(table, {0, 2});
    ASSERT_EQ(delegate.played.size(), 2);
    // Comparing shared pointers compares addresses, so this asks for the same model object and not
    // merely one with equal contents.
    EXPECT_EQ(delegate.played.at(0), list.at(1));
    EXPECT_EQ(delegate.played.at(1), list.at(2));
    EXPECT_FALSE(table->indexPathForSelectedRow().row >= 0) << "the row is deselected";
    // The delegate is a local that dies at the end of this function while the table lives on under
    // its host, so the table must let go of it first.
    table->setChilddelegate(nullptr);
}

} // namespace
