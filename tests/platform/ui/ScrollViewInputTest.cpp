#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QLabel>
#include <QPushButton>

using platform::IndexPath;
using platform::ScrollView;
using platform::TableView;
using platform::TableViewCell;
using testsupport::ScreenDriver;

namespace {
// Rows that each carry a button, as many screens' cells do.
class ButtonRows : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    int rows = 30;
    int buttonClicks = 0;
    QList<IndexPath> selected;
    int numberOfRowsInSection(TableView *, int) override { return rows; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, IndexPath ip) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = new TableViewCell("row");
            cell->textLabel()->setFixedWidth(200);
            auto *button = new QPushButton("赞", cell->contentView());
            button->setObjectName("rowButton");
            button->setGeometry(250, 5, 60, 34);
            QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
        }
        cell->textLabel()->setText(QString("row %1").arg(ip.row));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView *, IndexPath ip) override { selected << ip; }
};

// A page that scrolls sideways (paging) holding a table that scrolls up and down, and a
// button and a label on the page.
class ScrollViewInputTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        screen = new platform::ViewController;
        pager = new ScrollView(screen->view());
        pager->setGeometry(0, 0, 320, 500);
        pager->setContentSize(QSize(640, 500));
        pager->setPagingEnabled(true);
        table = new TableView(pager->contentView());
        table->setGeometry(0, 0, 320, 400);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        button = new QPushButton("按钮", pager->contentView());
        button->setGeometry(20, 420, 120, 60);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        label = new QLabel("标签", pager->contentView());
        label->setGeometry(160, 420, 120, 60);
        ScreenDriver::show(screen);
        table->reloadData();
        ScreenDriver::activateWindow();
    }
    ButtonRows rows;
    platform::ViewController *screen = nullptr;
    ScrollView *pager = nullptr;
    TableView *table = nullptr;
    QPushButton *button = nullptr;
    QLabel *label = nullptr;
    int clicks = 0;
};
} // namespace

TEST_F(ScrollViewInputTest, ADragAnywhereGoesToTheScrollViewThatCanMoveThatWayAndIsNoTap)
{
    struct Case {
        const char *name;
        std::function<QWidget *()> start;
        QPoint move;
        QPoint tableOffset;
        int pagerX;
    };
    const Case cases[] = {
        {"up over a row's label", [&] { return table->cellForRowAtIndexPath({0, 2}); }, {0, -100}, {0, 100}, 0},
        {"up over a row's button",
         [&] { return ScreenDriver::findByName("rowButton", table->cellForRowAtIndexPath({0, 2})); }, {0, -100},
         {0, 100}, 0},
        {"sideways over a row", [&] { return table->cellForRowAtIndexPath({0, 2}); }, {-200, 0}, {0, 0}, 320},
        {"sideways over the page's button", [&] { return button; }, {-200, 0}, {0, 0}, 320},
        {"sideways over the page's label", [&] { return label; }, {-200, 0}, {0, 0}, 320},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        table->setContentOffset({0, 0});
        pager->setContentOffset({0, 0});
        ScreenDriver::settle();
        QWidget *start = c.start();
        ASSERT_NE(start, nullptr);
        const QPoint from = start->rect().center();
        ScreenDriver::swipe(start, from, from + c.move);
        EXPECT_EQ(table->contentOffset(), c.tableOffset);
        EXPECT_EQ(pager->contentOffset().x(), c.pagerX);
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(rows.buttonClicks, 0);
        EXPECT_TRUE(rows.selected.isEmpty());
    }
}

TEST_F(ScrollViewInputTest, TapsStillReachRowsAndButtonsAndTheWheelScrollsOverChildren)
{
    ScreenDriver::click(table->cellForRowAtIndexPath({0, 1}), QPoint(60, 22));
    ASSERT_EQ(rows.selected.size(), 1);
    EXPECT_EQ(rows.selected.first(), (IndexPath{0, 1}));
    ScreenDriver::click(ScreenDriver::findByName("rowButton", table->cellForRowAtIndexPath({0, 3})));
    EXPECT_EQ(rows.buttonClicks, 1);
    ScreenDriver::click(button);
    EXPECT_EQ(clicks, 1);

    ScreenDriver::wheelAt(ScreenDriver::findByName("rowButton", table->cellForRowAtIndexPath({0, 3})), {5, 5}, -120);
    EXPECT_EQ(table->contentOffset(), QPoint(0, 60)) << "the wheel over a row's button scrolls the table";
    ScreenDriver::wheelAt(label, {5, 5}, -480);
    EXPECT_EQ(pager->contentOffset().x(), 320) << "the wheel over the page's label turns the page";
}
