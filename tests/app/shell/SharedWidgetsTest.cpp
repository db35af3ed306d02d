/*
 * Drives the shared table, text, menu and segment widgets through their public interface and
 * checks what they report back. The table tests place an offset or simulate a drag, then count the
 * calls that reach a delegate or a refresh block. The text and segment tests send Qt key and mouse
 * events and read the state that results. Steps inside a test often build on what earlier steps
 * left behind, such as a selection or a counter, so their order matters.
 */
#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "core/BaseMJTableView.h"
#include "core/BaseTableView.h"
#include "core/CustomTextView.h"
#include "core/DOVSegment.h"
#include "core/MenuCell.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using testsupport::ScreenDriver;

namespace {
class SharedWidgetsTest : public testsupport::HomeTest {};

// Counts the calls it receives. news and more are the answers to the respondsTo questions, so a
// test can switch one kind of loading off without changing the delegate.
class Fling : public BaseTableViewDelegate {
public:
    bool news = true;
    bool more = true;
    int loadNewCount = 0;
    int loadMoreCount = 0;
    bool respondsToLoadNew() const override { return news; }
    bool respondsToLoadMore() const override { return more; }
    void loadNew(BaseTableView *) override { ++loadNewCount; }
    void loadMore(BaseTableView *) override { ++loadMoreCount; }
};
} // namespace

TEST_F(SharedWidgetsTest, FlingPastTheEndsIsReportedOnlyBeyondThirtyPoints)
{
    BaseTableView table(QRect(0, 0, 320, 400));
    Fling fling;
    table.setLoadNewandMoreDelegate(&fling);
    // dataList() hands out a reference, so the assignment changes the table's own list.
    // reloadData() follows so that the new rows count towards the content height.
    table.dataList() = QVariantList{1, 2, 3}; // short list: content lower than the table
    table.reloadData();
    struct Case {
        int y;
        int news;
        int more;
    };
    // Three rows of 44 points make 132, less than the table's 400, so both ends are measured from
    // offset 0: -31 asks for new rows and 31 for more, while exactly 30 either way asks for
    // nothing.
    const Case shortList[] = {{-31, 1, 0}, {-30, 0, 0}, {31, 0, 1}, {30, 0, 0}};
    for (const Case &c : shortList) {
        fling.loadNewCount = fling.loadMoreCount = 0;
        table.setContentOffset(QPoint(0, c.y));
        // Called directly, so the check runs at exactly the offset set above.
        table.scrollViewDidEndDecelerating(&table);
        EXPECT_EQ(fling.loadNewCount, c.news) << c.y;
        EXPECT_EQ(fling.loadMoreCount, c.more) << c.y;
    }
    QVariantList many;
    for (int i = 0; i < 20; ++i)
        many << i;
    table.dataList() = many; // 880 points of rows in 400
    table.reloadData();
    // With 880 points of rows the bottom is reached at offset 880 - 400 = 480, so 511 asks for
    // more and 510 does not. The limit at the top stays the same as for the short list.
    const Case longList[] = {{880 - 400 + 31, 0, 1}, {880 - 400 + 30, 0, 0}, {-31, 1, 0}};
    for (const Case &c : longList) {
        fling.loadNewCount = fling.loadMoreCount = 0;
        table.setContentOffset(QPoint(0, c.y));
        table.scrollViewDidEndDecelerating(&table);
        EXPECT_EQ(fling.loadNewCount, c.news) << c.y;
        EXPECT_EQ(fling.loadMoreCount, c.more) << c.y;
    }
    fling.news = false;
    fling.loadNewCount = 0;
    // -40 is past the limit, so only the delegate's answer can hold the call back.
    table.setContentOffset(QPoint(0, -40));
    table.scrollViewDidEndDecelerating(&table);
    EXPECT_EQ(fling.loadNewCount, 0) << "a delegate without loadNew hears nothing";
}

TEST_F(SharedWidgetsTest, EmptyListShowsNoRowsAndThePlainLook)
{
    BaseTableView table(QRect(0, 0, 320, 400));
    table.reloadData();
    EXPECT_TRUE(table.visibleCells().isEmpty());
    ASSERT_NE(table.tableFooterView(), nullptr);
    EXPECT_EQ(table.tableFooterView()->height(), 0) << "no separators below the last row";
    EXPECT_EQ(table.separatorInset(), QMargins(0, 0, 0, 0));
    BaseMJTableView mj(QRect(0, 0, 320, 400));
    EXPECT_TRUE(mj.allowsSelectionDuringEditing());
    EXPECT_EQ(mj.tableFooterView()->height(), 0);
}

TEST_F(SharedWidgetsTest, PullingTheHeaderPastItsHeightRefreshesUntilEnded)
{
    QWidget host;
    host.resize(320, 568);
    auto *table = new BaseMJTableView(QRect(0, 0, 320, 400), platform::TableView::Style::Plain, &host);
    // Qt calls a child visible only when its ancestors are shown too, so the header check below
    // needs the host on screen.
    host.show();
    table->setHasRefreshHeader(true);
    table->setHasRefreshFooter(true);
    platform::RefreshControl *header = table->refreshHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->isVisible());
    table->setHasRefreshHeader(false);
    EXPECT_EQ(table->refreshHeader(), header) << "NO leaves the attached header in place";

    int began = 0;
    header->setBeginRefreshingBlock([&] { ++began; });
    // A drag with positive y pulls the content down. After 40 points the table returns to offset 0
    // and the block stays silent; after 120 it runs once.
    table->simulateDrag(QPoint(0, 40)); // not far enough
    EXPECT_EQ(began, 0);
    EXPECT_EQ(table->contentOffset().y(), 0);
    table->simulateDrag(QPoint(0, 120));
    EXPECT_EQ(began, 1);
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(table->contentOffset().y(), -platform::RefreshControl::kHeight) << "the header stays in view";
    // Ending the refresh also brings the offset back to 0, which is where the footer drag below
    // starts.
    header->endRefreshing();
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_EQ(table->contentOffset().y(), 0);

    int more = 0;
    table->refreshFooter()->setBeginRefreshingBlock([&] { ++more; });
    table->simulateDrag(QPoint(0, -120));
    EXPECT_EQ(more, 1);
}

TEST_F(SharedWidgetsTest, ReleasingATableDetachesItsControls)
{
    auto *table = new BaseTableView(QRect(0, 0, 320, 400));
    table->setHasRefreshHeader(true);
    // QPointer turns null when its object is destroyed, so the test can look at the header after
    // the delete. Either outcome passes: the header went with the table, or it lives on without a
    // scroll view.
    QPointer<platform::RefreshControl> header = table->refreshHeader();
    delete table;
    EXPECT_TRUE(header.isNull() || header->scrollView() == nullptr);
}

TEST_F(SharedWidgetsTest, PlaceholderShowsOnlyWhileTheTextIsEmpty)
{
    CustomTextView view(QRect(0, 0, 200, 100));
    view.setPlaceholder("说点什么");
    EXPECT_FALSE(view.hidePlaceholder());
    EXPECT_EQ(view.placeholderRect().topLeft(), QPoint(7, 7));
    EXPECT_EQ(view.placeholderColor(), QColor::fromRgbF(200 / 255.0, 200 / 255.0, 200 / 255.0, 1.0));
    view.show();
    view.setFocus();
    QTest::keyClicks(&view, "a");
    EXPECT_TRUE(view.hidePlaceholder());
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_FALSE(view.hidePlaceholder());
    // Backspace left the view empty, so this shows that text set by code hides the placeholder
    // just as typing does.
    view.setText("code");
    EXPECT_TRUE(view.hidePlaceholder());
}

TEST_F(SharedWidgetsTest, MenuCellsAreFreshEachTime)
{
    // The caller owns each cell. Both are held at the same time, because a freed cell's address
    // could be given to the next one and make the comparison meaningless.
    std::unique_ptr<MenuCell> a(MenuCell::getCell());
    std::unique_ptr<MenuCell> b(MenuCell::getCell());
    EXPECT_NE(a.get(), b.get());
    ASSERT_NE(a->titleLabel(), nullptr);
    EXPECT_NE(a->titleLabel(), b->titleLabel());
}

TEST_F(SharedWidgetsTest, SegmentSelectsTheTouchedPartOnce)
{
    DOVSegment segment(QRect(0, 0, 200, 30), {"收件箱", "已发送"});
    QSignalSpy changed(&segment, &DOVSegment::valueChanged);
    EXPECT_TRUE(segment.isHighlighted(0));
    // Two parts share 200 points, so the second starts at 100. Its image is inset by 10 on either
    // side: x = 110, width 80.
    EXPECT_EQ(segment.imageViews().at(1)->geometry(), QRect(110, 0, 80, 30));
    QTest::mouseClick(&segment, Qt::LeftButton, {}, QPoint(150, 15));
    EXPECT_EQ(segment.selectedIndex(), 1);
    EXPECT_TRUE(segment.isHighlighted(1));
    EXPECT_FALSE(segment.isHighlighted(0));
    EXPECT_EQ(segment.labels().at(1)->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(segment.labels().at(0)->palette().color(QPalette::WindowText), QColor(Qt::gray));
    EXPECT_EQ(changed.count(), 1);
    // The second part is selected already, so touching it again must not emit valueChanged; the
    // count stays at 1.
    QTest::mouseClick(&segment, Qt::LeftButton, {}, QPoint(150, 15));
    EXPECT_EQ(changed.count(), 1);
    QTest::mouseClick(&segment, Qt::LeftButton, {}, QPoint(250, 15));
    EXPECT_EQ(segment.selectedIndex(), 1) << "a touch outside the parts changes nothing";
}
