/*
 * Tests two views of the mail screens on a bare host widget, without opening the office. The
 * paging table is dragged at its top, bottom and middle, and a recorder notes which loads it asks
 * for. The menu is measured, tapped, hidden and shown again, with a second recorder noting the
 * chosen rows.
 */
#include "MailTest.h"

#include "office/mail/MenuView.h"
#include "office/mail/MenuViewDelegate.h"
#include "office/mail/MyBaseTableView.h"
#include "office/mail/MyBaseTableViewDelegate.h"

using testsupport::ScreenDriver;

namespace {

class MailTablesTest : public MailTest {};

// Keeps the calls in order, so one comparison shows which loads were asked for, how often and in
// what sequence.
struct LoadRecorder : MyBaseTableViewDelegate {
    QStringList calls;
    void loadView(MyBaseTableView *) override { calls << "new"; }
    void loadMoreView(MyBaseTableView *) override { calls << "more"; }
};

// Hands out cells the table can reuse under "r" and makes a new one only when none is free.
struct Rows : platform::TableViewDataSource {
    int rows = 0;
    int numberOfRowsInSection(platform::TableView *, int) override { return rows; }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *t, platform::IndexPath) override
    {
        auto *c = t->dequeueReusableCellWithIdentifier("r");
        return c ? c : new platform::TableViewCell(QStringLiteral("r"));
    }
};

// The collected folder's table base applies the paging rule only when it is its own
// delegate, and tells its load delegate.
TEST_F(MailTablesTest, MyBaseTableViewTellsItsLoadDelegateByThePagingRule)
{
    QWidget host;
    host.resize(320, 400);
    MyBaseTableView table(QRect(0, 0, 320, 300), platform::TableView::Style::Plain, &host);
    Rows rows;
    rows.rows = 20; // 880 points of content in a 300-point table
    table.setDataSource(&rows);
    table.setHasRefreshHeader(true);
    table.setHasRefreshFooter(true);
    table.reloadData();
    host.show();
    LoadRecorder recorder;
    table.setLoadNewandMoreDelegate(&recorder);

    table.simulateDrag(QPoint(0, 120));
    EXPECT_TRUE(recorder.calls.isEmpty()) << "not its own delegate: no callbacks reach the rule";
    // Ends any refresh the drag began, so the next drag starts from an idle header.
    table.refreshHeader()->endRefreshing();

    // From here on the table is its own delegate, and the same pull that was ignored above must be
    // reported as "new".
    table.setDelegate(&table);
    table.setContentOffset(QPoint(0, 0));
    table.simulateDrag(QPoint(0, 120));
    table.refreshHeader()->endRefreshing();
    table.setContentOffset(table.maximumOffset());
    table.simulateDrag(QPoint(0, -200));
    table.refreshFooter()->endRefreshing();
    // The content can scroll by 880 - 300 = 580 points. Dragging 20 from offset 100 stays far from
    // both ends, so no third call may be recorded.
    table.setContentOffset(QPoint(0, 100));
    table.simulateDrag(QPoint(0, 20)); // a scroll within the content
    EXPECT_EQ(recorder.calls, (QStringList{"new", "more"}));
}

struct MenuRecorder : MenuViewDelegate {
    QList<int> rows;
    void menuViewDidSelectRowAtIndex(int index) override { rows << index; }
};

// Covers the menu's layout, its report of a tapped row, and hiding and showing.
TEST_F(MailTablesTest, MenuViewSharesItsHeightAndReportsRows)
{
    QWidget host;
    host.resize(320, 400);
    MenuView menu(QRect(180, -5, 130, 200), &host);
    MenuRecorder recorder;
    menu.setDelegate(&recorder);
    menu.setDataList({"a", "b", "c", "d", "e"});
    host.show();
    ScreenDriver::settle();
    // The table sits inside the 130 by 200 menu, 10 points narrower and 22 points lower in height.
    EXPECT_EQ(menu.tableView()->geometry(), QRect(5, 14, 120, 178));
    // The five entries share the table's height in whole points: 178 / 5 is 35, which leaves 3
    // points over.
    EXPECT_EQ(menu.tableView()->rectForRowAtIndexPath({0, 4}).height(), 178 / 5);
    menu.tableView()->tapRowAtIndexPath({0, 3});
    EXPECT_EQ(recorder.rows, QList<int>{3});
    EXPECT_EQ(menu.tableView()->indexPathForSelectedRow().row, -1) << "deselected";

    menu.hideMenu();
    EXPECT_FALSE(menu.isExpand());
    EXPECT_EQ(menu.height(), 0);
    EXPECT_EQ(menu.tableView()->height(), 0);
    // Both heights are 0 by now, so showing the menu cannot work out 200 and 178 from the current
    // geometry; it has to have kept them.
    menu.showMenu();
    EXPECT_TRUE(menu.isExpand());
    EXPECT_EQ(menu.height(), 200);
    EXPECT_EQ(menu.tableView()->height(), 178);
    EXPECT_EQ(menu.bgImageView()->height(), 200);
}

} // namespace
