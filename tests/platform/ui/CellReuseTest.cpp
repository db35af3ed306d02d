/*
 * Scrolls a table and a grid through ten thousand entries and counts the cells they keep alive.
 * Each view runs twice, once with a source that dequeues and once with one that makes a new cell
 * every time. The first must stay near a screenful; the second must show up in both counters,
 * which proves that the counters notice such a source.
 */
#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QLabel>

using platform::CollectionView;
using platform::CollectionViewCell;
using platform::IndexPath;
using platform::TableView;
using platform::TableViewCell;
using testsupport::ScreenDriver;

namespace {
constexpr int kRows = 10000;

// Rows that either dequeue or, as a faulty screen does, make a new cell every time.
class ReuseRows : public platform::TableViewDataSource {
public:
    bool dequeues = true;
    int numberOfRowsInSection(TableView *, int) override { return kRows; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, IndexPath ip) override
    {
        TableViewCell *cell = dequeues ? table->dequeueReusableCellWithIdentifier("row") : nullptr;
        // Reached both when the source never dequeues and when the table has no waiting cell to
        // offer, as for the first rows shown.
        if (!cell)
            cell = new TableViewCell("row");
        cell->textLabel()->setText(QString::number(ip.row));
        return cell;
    }
};

class Items : public platform::CollectionViewDataSource {
public:
    bool dequeues = true;
    int numberOfItemsInSection(CollectionView *, int) override { return kRows; }
    CollectionViewCell *cellForItemAtIndexPath(CollectionView *grid, IndexPath ip) override
    {
        CollectionViewCell *cell = nullptr;
        if (dequeues) {
            // No null check as in the table's source: the grid has a maker registered under "item"
            // and can build a cell itself when none is waiting.
            cell = grid->dequeueReusableCellWithReuseIdentifier("item", ip);
        } else {
            cell = new CollectionViewCell;
            cell->setReuseIdentifier("item");
        }
        return cell;
    }
};

class CellReuseTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        screen = new platform::ViewController;
        ScreenDriver::show(screen);
    }
    // Scrolls end to end half a screen at a time, as a long fling would pass every row.
    static void scrollThrough(platform::ScrollView *view)
    {
        // Half a screen per step leaves no row unseen: on a table 440 high the offset grows by
        // 220, or five rows of 44.
        for (int y = 0; y <= view->maximumOffset().y(); y += view->height() / 2)
            view->setContentOffset({0, y});
        // The steps may stop short of the end when the last offset is no multiple of half the
        // height, so the end is set outright.
        view->setContentOffset(view->maximumOffset());
        ScreenDriver::settle();
    }
    platform::ViewController *screen = nullptr;
};
} // namespace

// A screenful of 440 points holds 10 rows of 44 (11 when straddling); a grid of 50-point
// items with 10-point gaps holds 5 lines of 5.
TEST_F(CellReuseTest, ScrollingTenThousandRowsKeepsAScreenfulAndCatchesASourceThatNeverDequeues)
{
    for (const bool dequeues : {true, false}) {
        SCOPED_TRACE(dequeues ? "table that dequeues" : "table that never dequeues");
        ReuseRows rows;
        rows.dequeues = dequeues;
        auto *table = new TableView(screen->view());
        table->setGeometry(0, 0, 320, 440);
        table->setDataSource(&rows);
        table->show();
        table->reloadData();
        scrollThrough(table);
        if (dequeues) {
            // 440 / 44 + 3 = 13: ten full rows, one more when straddling, and two to spare.
            EXPECT_LE(table->liveCells(), 440 / 44 + 3);
            EXPECT_EQ(table->cellsMadeWhileReusableWaited(), 0);
        } else {
            EXPECT_GT(table->liveCells(), 1000) << "every row left a cell behind";
            EXPECT_GT(table->cellsMadeWhileReusableWaited(), 1000);
        }
        // The table is a child of the screen's view and would outlive rows, the local source it
        // points to, so it goes before the round ends.
        delete table;
    }
    for (const bool dequeues : {true, false}) {
        SCOPED_TRACE(dequeues ? "grid that dequeues" : "grid that never dequeues");
        Items items;
        items.dequeues = dequeues;
        platform::FlowLayout layout;
        layout.sectionInset = QMargins(10, 10, 10, 10);
        auto *grid = new CollectionView(layout, screen->view());
        grid->registerClass("item", [] { return new CollectionViewCell; });
        grid->setGeometry(0, 0, 320, 300);
        grid->setDataSource(&items);
        grid->show();
        grid->reloadData();
        scrollThrough(grid);
        if (dequeues) {
            // A line takes 50 + 10 = 60 points, so 300 / 60 + 2 = 7 lines of 5 items, 35 cells at
            // most. Five fit across, as 5 * 50 + 4 * 10 = 290 stays within the 300 left between
            // the insets.
            EXPECT_LE(grid->liveCells(), 5 * (300 / 60 + 2));
            EXPECT_EQ(grid->cellsMadeWhileReusableWaited(), 0);
        } else {
            EXPECT_GT(grid->liveCells(), 1000);
            EXPECT_GT(grid->cellsMadeWhileReusableWaited(), 1000);
        }
        delete grid;
    }
}
