#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QLabel>
#include <QPushButton>

using platform::IndexPath;
using platform::TableView;
using platform::TableViewCell;
using testsupport::ScreenDriver;

namespace {
class Rows : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    int rows = 10000;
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
        cell->textLabel()->setText(QString("row %1").arg(ip.row));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView *, IndexPath ip) override { selected << ip; }
    bool canEditRowAtIndexPath(TableView *, IndexPath) override { return editable; }
    void commitEditingStyle(TableView *, platform::TableViewCellEditingStyle, IndexPath ip) override
    {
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
    Rows rows;
    platform::ViewController *screen = nullptr;
    TableView *table = nullptr;
};
} // namespace

TEST_F(TableViewTest, TenThousandRowsBuildOnlyAScreenfulAndScrollingReusesCells)
{
    EXPECT_LE(table->visibleCells().size(), 440 / 44 + 2);
    EXPECT_EQ(table->contentSize().height(), 10000 * 44);
    const int afterFirstScreen = rows.made;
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
    ScreenDriver::drag(table, QPoint(300, 66), QPoint(200, 66));
    EXPECT_EQ(table->deleteConfirmationButton(), nullptr);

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
