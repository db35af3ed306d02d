#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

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

namespace {
class VelocityProbe : public platform::ScrollViewDelegate {
public:
    QList<QPointF> velocities;
    void scrollViewWillEndDragging(ScrollView *, QPointF velocity, QPoint *) override { velocities << velocity; }
};
} // namespace

// The speed of a drag is the distance of its last move over the time between the two events'
// own stamps: a move handled 150 ms late (a busy machine) that a finger made 10 ms after the
// one before is still quick, and a move made 150 ms after is slow; both where the press went
// down on the pager itself and on the table inside it that hands the sideways drag over.
TEST_F(ScrollViewInputTest, ADragsSpeedComesFromItsEventsTimesNotFromWhenTheyAreHandled)
{
    VelocityProbe probe;
    pager->setScrollDelegate(&probe);
    struct Case {
        const char *name;
        QWidget *pressedOn;
        QPoint at;
        int msBetweenLastMoves;
        double speed; // points per ms, of the 40-point last move
    };
    const Case cases[] = {
        {"quick, on the pager", label, QPoint(60, 30), 10, 4.0},
        {"slow, on the pager", label, QPoint(60, 30), 150, 40.0 / 150},
        {"quick, on the table", table, QPoint(100, 100), 10, 4.0},
        {"slow, on the table", table, QPoint(100, 100), 150, 40.0 / 150},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pager->setContentOffset(QPoint(0, 0));
        probe.velocities.clear();
        // Points of the screen, which stays (the pressed widget moves with the content).
        const QPoint at = c.pressedOn->mapTo(screen->view(), c.at);
        QWidget *still = screen->view();
        ScreenDriver::pressAt(still, at);
        ScreenDriver::moveTo(still, at - QPoint(20, 0));
        QTest::qWait(150); // handled late, or made late
        ScreenDriver::moveTo(still, at - QPoint(60, 0), c.msBetweenLastMoves);
        ScreenDriver::releaseAt(still, at - QPoint(60, 0));
        ASSERT_EQ(probe.velocities.size(), 1);
        EXPECT_NEAR(probe.velocities.first().x(), c.speed, 0.01);
    }
    pager->setScrollDelegate(nullptr);
}
