/*
 * Tests a table view through its data source and delegate: cell reuse, selection, dragging, swipe
 * to delete, header and footer room, and a load-more footer. TableRows plays both roles and
 * records what the table asks and reports. The base fixture shows a table 440 high, and its tests
 * send input or change the rows and then read the table and the records. FooterTest builds on that
 * fixture with a short list already scrolled to its end, and counts how often a pull starts a
 * refresh.
 */
#include "support/HomeTest.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using platform::IndexPath;
using platform::TableView;
using platform::TableViewCell;
using testsupport::ScreenDriver;

namespace {
class TableRows : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    int rows = 10000;
    // Counts cells constructed, not cells handed out, so it stands still while the table reuses
    // them.
    int made = 0;
    QList<IndexPath> selected;
    QList<IndexPath> deleted;
    bool editable = false;
    int numberOfRowsInSection(TableView *, int) override { return rows; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, IndexPath ip) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = new TableViewCell("row");
            ++made;
        }
        // Set on reused cells too, since a dequeued cell still carries the text of the row it
        // showed before.
        cell->textLabel()->setText(QString("row %1").arg(ip.row));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView *, IndexPath ip) override { selected << ip; }
    bool canEditRowAtIndexPath(TableView *, IndexPath) override { return editable; }
    void commitEditingStyle(TableView *, platform::TableViewCellEditingStyle, IndexPath ip) override
    {
        // Only notes the row; the row count stays the same.
        deleted << ip;
    }
};

class TableViewTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        screen = new platform::ViewController;
        table = new TableView(screen->view());
        table->setGeometry(0, 0, 320, 440);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        ScreenDriver::show(screen);
        table->reloadData();
    }
    TableRows rows;
    platform::ViewController *screen = nullptr;
    TableView *table = nullptr;
};
} // namespace

TEST_F(TableViewTest, TenThousandRowsBuildOnlyAScreenfulAndScrollingReusesCells)
{
    // Ten rows of 44 fill the 440 points; two more are allowed for rows partly in view, so 12 at
    // most.
    EXPECT_LE(table->visibleCells().size(), 440 / 44 + 2);
    EXPECT_EQ(table->contentSize().height(), 10000 * 44);
    const int afterFirstScreen = rows.made;
    // Steps of 300 are shorter than the table, so neighbouring positions share rows. The last
    // offset is 21900, which puts row 497 at the top (497 * 44 = 21868).
    for (int y = 0; y < 44 * 500; y += 300)
        table->setContentOffset(QPoint(0, y));
    EXPECT_LE(rows.made, afterFirstScreen + 2) << "cells leaving the screen are handed out again";
    const IndexPath first = table->indexPathsForVisibleRows().first();
    auto *label = table->cellForRowAtIndexPath(first)->textLabel();
    EXPECT_EQ(label->text(), QString("row %1").arg(first.row));
}

TEST_F(TableViewTest, TappingARowSelectsItAndTellsTheDelegate)
{
    ScreenDriver::tapRow(table, {0, 3});
    ASSERT_EQ(rows.selected.size(), 1);
    EXPECT_EQ(rows.selected.first(), (IndexPath{0, 3}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
    table->deselectRowAtIndexPath({0, 3}, true);
    // Section -1 stands for no selection.
    EXPECT_EQ(table->indexPathForSelectedRow().section, -1);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->isSelected());
}

TEST_F(TableViewTest, ADragScrollsWithoutSelecting)
{
    ScreenDriver::drag(table, QPoint(160, 300), QPoint(160, 100));
    EXPECT_TRUE(rows.selected.isEmpty());
    EXPECT_EQ(table->contentOffset().y(), 200);
}

TEST_F(TableViewTest, SwipeToDeleteOnlyOnEditableRows)
{
    // Row 1 covers 44 to 88, so y = 66 is its middle; the same row is expected in deleted at the
    // end.
    ScreenDriver::drag(table, QPoint(300, 66), QPoint(200, 66));
    EXPECT_EQ(table->deleteConfirmationButton(), nullptr);

    // Changed without a reload, so the second swipe works only if the table asks the delegate
    // again.
    rows.editable = true;
    ScreenDriver::drag(table, QPoint(300, 66), QPoint(200, 66));
    QPushButton *button = table->deleteConfirmationButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(rows.selected.isEmpty()) << "the swipe is no tap on the row";
    EXPECT_EQ(button->text(), "删除");
    ScreenDriver::tap(button);
    ASSERT_EQ(rows.deleted.size(), 1);
    EXPECT_EQ(rows.deleted.first(), (IndexPath{0, 1}));
}

TEST_F(TableViewTest, ReloadAsksAgainAndEmptyListShowsNoCells)
{
    rows.rows = 0;
    table->reloadData();
    EXPECT_TRUE(table->visibleCells().isEmpty());
    EXPECT_EQ(table->contentSize().height(), 0);
}

// Views above the first and below the last row: one made without a size takes no room, as
// an empty view does on the phone, and a sized one takes its height.
TEST_F(TableViewTest, AHeaderOrFooterMadeWithoutASizeTakesNoRoomAndASizedOneItsHeight)
{
    rows.rows = 3;
    struct Case {
        const char *name;
        bool header;
        int height; // -1: never sized
        int added;
    };
    const Case cases[] = {
        {"an unsized footer", false, -1, 0},
        {"an unsized header", true, -1, 0},
        {"a footer 30 high", false, 30, 30},
        {"a header 30 high", true, 30, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *end = new QWidget;
        // A new QWidget without a parent already reports a default size of its own, so never sized
        // is a different case from a height of 0.
        if (c.height >= 0)
            end->resize(320, c.height);
        // Both ends are set on every pass, so the view from the pass before does not add to the
        // height.
        table->setTableHeaderView(c.header ? end : nullptr);
        table->setTableFooterView(c.header ? nullptr : end);
        // Three rows make 132, or 162 with a view 30 high. Only a header also pushes the first
        // cell down.
        EXPECT_EQ(table->contentSize().height(), 3 * 44 + c.added);
        EXPECT_EQ(table->visibleCells().first()->y(), c.header ? c.added : 0);
    }
}

namespace {
// A load-more footer on the table, at the end of the list, whose owner ends its refreshing
// at once (as the book lists do) or when the page has come, afterMs later.
class FooterTest : public TableViewTest {
protected:
    void SetUp() override
    {
        TableViewTest::SetUp();
        // Twenty rows are 880 high, twice the table, so the list has an end to scroll to.
        rows.rows = 20;
        table->reloadData();
        footer = new platform::RefreshControl(platform::RefreshControl::Kind::Footer);
        footer->setScrollView(table);
        table->setContentOffset(table->maximumOffset());
    }
    void answer(int afterMs)
    {
        // With afterMs 0 the refresh ends while its own begin block is still running. Otherwise
        // the timer has the footer as its context, so it does not fire once the footer is
        // destroyed.
        footer->setBeginRefreshingBlock([this, afterMs] {
            ++starts;
            if (afterMs == 0)
                footer->endRefreshing();
            else
                QTimer::singleShot(afterMs, footer, [this] { footer->endRefreshing(); });
        });
    }
    // Turns of the wheel 50 ms apart, the first after a rest.
    void spin(int turns, int angle = -120)
    {
        const QPoint middle(table->width() / 2, table->height() / 2);
        for (int i = 0; i < turns; ++i) {
            ScreenDriver::wheelAt(table, middle, angle, i == 0 ? 1000 : 50);
            // Runs the event loop as well, so a refresh that ends after 20 ms is over before the
            // second turn, with the rest of the spin still to come.
            QTest::qWait(50);
        }
    }
    platform::RefreshControl *footer = nullptr;
    int starts = 0;
};
} // namespace

TEST_F(FooterTest, OneSpinPastTheEndStartsOneRefreshHoweverSoonItEnds)
{
    struct Case {
        const char *name;
        int endAfterMs;
    };
    for (const Case &c : {Case{"ended at once", 0}, Case{"ended when the page comes", 20}}) {
        SCOPED_TRACE(c.name);
        starts = 0;
        answer(c.endAfterMs);
        spin(20);
        EXPECT_EQ(starts, 1) << "twenty turns in a second";
        // A spin's first turn is sent with 1000 instead of 50, which makes this single turn count
        // as coming after a rest.
        spin(1);
        EXPECT_EQ(starts, 2) << "a turn after a rest is a new pull";
        ASSERT_TRUE(testsupport::waitFor([&] { return !footer->isRefreshing(); }));
    }
    // Turns past the top are no pull-up.
    starts = 0;
    // From the top, a positive angle turns the wheel away from the footer.
    table->setContentOffset(table->minimumOffset());
    spin(5, 120);
    EXPECT_EQ(starts, 0);
}

TEST_F(FooterTest, NoDragOrWheelStartsAnotherWhileOneIsUnderWay)
{
    answer(100000); // the page does not come during the test
    const QPoint low(table->width() / 2, table->height() - 20);
    const QPoint high(table->width() / 2, 40);
    // SetUp left the table at its end, so this upward swipe from 420 to 40 pulls past it.
    ScreenDriver::swipe(table, low, high);
    ASSERT_EQ(starts, 1);
    EXPECT_TRUE(footer->isRefreshing());
    ScreenDriver::swipe(table, low, high);
    spin(3);
    EXPECT_EQ(starts, 1);
    // Ended by hand in place of the long timer; the same swipe must then start a second refresh.
    footer->endRefreshing();
    ScreenDriver::swipe(table, low, high);
    EXPECT_EQ(starts, 2);
}
