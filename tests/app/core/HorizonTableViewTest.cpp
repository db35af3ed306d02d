/*
 * Checks a sideways pager that brings the row nearest its middle to rest in the centre. The static
 * arithmetic is tested first on plain numbers; the fixture then puts a pager 320 wide on a screen
 * and scrolls, drags and snaps it. A row's height is its extent along the scrolling direction, and
 * its resting offset is row * height - inset. The expected numbers rest on these two facts, so
 * changing the fixture's width changes them all.
 */
#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "core/HorizonTableView.h"

#include "platform/ui/ViewController.h"

using testsupport::ScreenDriver;

namespace {

TEST(HorizonTableViewArithmeticTest, InsetsRowsNearestTheCentreAndOffsets)
{
    EXPECT_EQ(HorizonTableView::centringInset(320, 320), 0) << "a row as wide as the view needs no inset";
    // Half of the space left over: (320 - 160) / 2 = 80.
    EXPECT_EQ(HorizonTableView::centringInset(320, 160), 80);
    EXPECT_EQ(HorizonTableView::offsetForRow(0, 160, 80), -80);
    // 3 * 160 - 80 = 400; row 0 rests at a negative offset because of the inset.
    EXPECT_EQ(HorizonTableView::offsetForRow(3, 160, 80), 400);

    struct Case {
        const char *name;
        int inset, offset, rowHeight, row;
    };
    // The rows fit (offset + inset + rowHeight / 2) / rowHeight in integer division. At offset -1
    // that is 159 / 160 = 0, at 0 it is 160 / 160 = 1. Division truncates towards zero, so -40 /
    // 320 gives 0 but -340 / 320 gives -1. A zero height answers -1 and must not reach the
    // division.
    const Case cases[]{
        {"at rest on the first row", 80, -80, 160, 0},
        {"just short of the middle between rows 0 and 1", 80, -80 + 79, 160, 0},
        {"just past that middle", 80, -80 + 80, 160, 1},
        {"pages as wide as the view", 0, 640, 320, 2},
        {"a little left of the first row truncates to 0", 0, -200, 320, 0},
        {"far left of the first row is below 0", 0, -500, 320, -1},
        {"no row height", 0, 0, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HorizonTableView::rowNearestCentre(c.inset, c.offset, c.rowHeight), c.row);
    }
}

class HorizonTableViewTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        screen = new platform::ViewController;
        pager = new HorizonTableView(screen->view());
        pager->setGeometry(0, 0, 320, 300);
        ScreenDriver::show(screen);
        ScreenDriver::activateWindow();
    }
    // Where the row's cell stands on screen (its middle, in the pager's coordinates).
    int middleOnScreen(int row) const
    {
        // QRect::center() rounds down: a cell from 0 to 159 has its centre at 79, hence the + 1.
        // At offset -80 that gives 79 + 80 + 1 = 160, the middle of the pager. A row without a
        // cell gives -1, which no test expects.
        auto *cell = pager->cellForRowAtIndexPath({0, row});
        return cell ? cell->geometry().center().x() - pager->contentOffset().x() + 1 : -1;
    }
    platform::ViewController *screen = nullptr;
    HorizonTableView *pager = nullptr;
};

TEST_F(HorizonTableViewTest, HalfWidthRowsStandCentredAtBothEnds)
{
    pager->setDataCount(5);
    pager->setRowHeight(160);
    pager->scrollToRow(0);
    EXPECT_EQ(pager->contentInset().left(), 80);
    EXPECT_EQ(middleOnScreen(0), 160) << "the first row stands in the middle at the start";
    pager->scrollToRow(4);
    // Five rows are 800 long, so without an inset on the right the offset would stop at 800 - 320
    // = 480, short of the 560 needed here.
    EXPECT_EQ(pager->contentOffset().x(), 4 * 160 - 80) << "the end may be reached";
    EXPECT_EQ(middleOnScreen(4), 160);
}

TEST_F(HorizonTableViewTest, ARealDragSnapsTheNearerRowToTheMiddle)
{
    pager->setDataCount(6);
    pager->setRowHeight(160);
    pager->scrollToRow(0);
    struct Case {
        const char *name;
        int dx; // finger movement; negative moves on to later rows
        int row;
    };
    // Each drag starts where the last one came to rest. If the offset follows the finger, it goes
    // from -80 to -20 (row 0), from -80 to 20 (row 1), from 80 to 330 (row 3) and from 400 to 300
    // (row 2). Reordering the cases changes the expected rows.
    const Case cases[]{
        {"less than half a row stays", -60, 0},
        {"more than half a row moves on", -100, 1},
        {"one and a half rows and more moves two", -250, 3},
        {"back by more than half a row", 100, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenDriver::swipe(pager, QPoint(200, 150), QPoint(200 + c.dx, 150));
        ScreenDriver::settle();
        EXPECT_EQ(pager->selectIndexPath().row, c.row);
        EXPECT_EQ(pager->contentOffset().x(), c.row * 160 - 80);
        EXPECT_EQ(middleOnScreen(c.row), 160);
    }
}

TEST_F(HorizonTableViewTest, NothingSnapsOutsideTheRowsOrWithoutRows)
{
    pager->setRowHeight(320);
    pager->reloadData();
    EXPECT_EQ(pager->numberOfRows(), 0);
    EXPECT_TRUE(pager->visibleCells().isEmpty());
    // An offset between resting places, so that a snap would show as a change.
    pager->setContentOffset(QPoint(100, 0));
    pager->scrollCellToCenter();
    EXPECT_EQ(pager->contentOffset().x(), 100) << "an empty pager never snaps";

    pager->setDataCount(3);
    pager->reloadData();
    // Offset 840 gives (840 + 160) / 320 = 3, one past the last row, 2. The offset must then stay
    // and no row be selected.
    pager->setContentOffset(QPoint(2 * 320 + 200, 0)); // past the middle of the last row
    pager->scrollCellToCenter();
    EXPECT_EQ(pager->contentOffset().x(), 2 * 320 + 200);
    EXPECT_EQ(pager->selectIndexPath().row, 0) << "the selection stays";
}

TEST_F(HorizonTableViewTest, TenThousandRowsKeepOnlyTheCellsOnScreen)
{
    pager->setDataCount(10'000);
    pager->setRowHeight(320);
    // Jumps through rows 0, 997 and so on up to 9970, far enough apart that no two stops share a
    // row.
    for (int row = 0; row < 10'000; row += 997)
        pager->scrollToRow(row);
    pager->scrollToRow(9'999);
    EXPECT_NE(pager->cellForRowAtIndexPath({0, 9'999}), nullptr);
    // At most two rows as wide as the view can be partly on screen at once; the bound of 4 leaves
    // some slack but fails if cells pile up with each jump.
    EXPECT_LE(pager->liveCells(), 4);
}

} // namespace
