/*
 * Tests a drawer container with a centre screen and one screen on each side. Opening a side moves
 * the centre's container by that side's width, to the right for the left drawer and to the left
 * for the right one. The manual scheduler makes animated calls finish before they return, so
 * positions are read straight away. Events are settled only where the release of a replaced centre
 * is checked. Probe screens count their appearances and show when their views are built.
 */
#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "platform/ui/DrawerController.h"
#include "platform/ui/EdgeSwipeArea.h"
#include "platform/ui/NavigationController.h"

#include <QGraphicsEffect>
#include <QPointer>

using platform::DrawerController;
using platform::ViewController;
using testsupport::ScreenDriver;

namespace {
class DrawerProbe : public ViewController {
public:
    int willAppear = 0;
    void viewWillAppear(bool) override { ++willAppear; }
};

class DrawerControllerTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        useManualScheduler();
        center = new DrawerProbe;
        left = new DrawerProbe;
        right = new DrawerProbe;
        drawer = new DrawerController(center, left, right);
        drawer->setMaximumLeftDrawerWidth(240);
        drawer->setMaximumRightDrawerWidth(200);
        // Closing by gesture is allowed from the start; the tap test relies on this and later
        // switches it off.
        drawer->setCloseDrawerGestureModeMask(DrawerController::CloseAll);
        ScreenDriver::show(drawer);
    }
    // A guarded pointer, because the drawer destroys its centre when another one replaces it. The
    // side screens are not replaced in these tests, so plain pointers do for them.
    QPointer<DrawerProbe> center;
    DrawerProbe *left = nullptr;
    DrawerProbe *right = nullptr;
    DrawerController *drawer = nullptr;
};
} // namespace

TEST_F(DrawerControllerTest, ToggleOpensASideByItsWidthAndClosesAgain)
{
    drawer->toggleDrawerSide(DrawerController::Side::Left, true);
    EXPECT_EQ(drawer->openSide(), DrawerController::Side::Left);
    // The centre moves right by the whole left width of 240; for the right side below it moves to
    // -200.
    EXPECT_EQ(drawer->centerContainer()->x(), 240);
    EXPECT_EQ(left->willAppear, 1) << "the side is told it appears each time it opens";
    EXPECT_TRUE(left->view()->isVisible());

    drawer->toggleDrawerSide(DrawerController::Side::Left, true);
    EXPECT_EQ(drawer->openSide(), DrawerController::Side::None);
    EXPECT_EQ(drawer->centerContainer()->x(), 0);

    drawer->toggleDrawerSide(DrawerController::Side::Right, true);
    EXPECT_EQ(drawer->centerContainer()->x(), -200);
    EXPECT_EQ(right->view()->width(), 200);
    // The right drawer is open here, so asking for the left one only closes it. It takes a second
    // toggle to open the left, which brings its appearances to two, not three.
    drawer->toggleDrawerSide(DrawerController::Side::Left, true);
    EXPECT_EQ(drawer->openSide(), DrawerController::Side::None) << "toggling while open closes";
    drawer->toggleDrawerSide(DrawerController::Side::Left, true);
    EXPECT_EQ(left->willAppear, 2);
}

TEST_F(DrawerControllerTest, ReplacingTheCentreClosesTheDrawerAndReleasesTheOldCentreWithItsStack)
{
    auto *nav = new platform::NavigationController(new DrawerProbe);
    drawer->setCenterViewController(nav, true);
    // The old centre need not be gone when the call returns, so pending events run before the
    // check.
    ScreenDriver::settle();
    ASSERT_TRUE(center.isNull());

    // Only the navigation stack holds this screen, so its guard turning null proves that the stack
    // was released along with its controller.
    QPointer<ViewController> pushed = new DrawerProbe;
    nav->pushViewController(pushed, false);
    QPointer<ViewController> navGuard = nav;
    // The drawer is open when the centre is replaced, so the checks below cover the closing as
    // well as the exchange.
    drawer->openDrawerSide(DrawerController::Side::Left, false);
    auto *next = new DrawerProbe;
    drawer->setCenterViewController(next, true);
    ScreenDriver::settle();
    EXPECT_TRUE(navGuard.isNull());
    EXPECT_TRUE(pushed.isNull());
    EXPECT_EQ(drawer->centerViewController(), next);
    EXPECT_EQ(drawer->openSide(), DrawerController::Side::None);
    EXPECT_EQ(drawer->centerContainer()->x(), 0);
    EXPECT_TRUE(next->view()->isVisible());
}

TEST_F(DrawerControllerTest, TappingTheMovedCentreClosesWhenTheCloseMaskAllowsIt)
{
    drawer->openDrawerSide(DrawerController::Side::Left, false);
    QWidget *catcher = ScreenDriver::findByName("drawerCloseCatcher");
    ASSERT_NE(catcher, nullptr);
    ScreenDriver::tap(catcher);
    EXPECT_EQ(drawer->openSide(), DrawerController::Side::None);

    drawer->setCloseDrawerGestureModeMask(DrawerController::CloseNone);
    drawer->openDrawerSide(DrawerController::Side::Left, false);
    // With closing by gesture masked out, the same tap must leave the drawer open.
    ScreenDriver::tap(ScreenDriver::findByName("drawerCloseCatcher"));
    EXPECT_EQ(drawer->openSide(), DrawerController::Side::Left);
}

TEST_F(DrawerControllerTest, OpenGesturesFollowTheMask)
{
    drawer->setOpenDrawerGestureModeMask(DrawerController::OpenNone);
    const auto edges = drawer->centerContainer()->findChildren<platform::EdgeSwipeArea *>();
    ASSERT_EQ(edges.size(), 2);
    for (auto *edge : edges)
        EXPECT_FALSE(edge->isVisible()) << "with no open gesture nothing catches a swipe";

    drawer->setOpenDrawerGestureModeMask(DrawerController::OpenBezelPanningCenterView);
    // The order in which findChildren() returns the two areas is not relied on; the one at x 0 is
    // the left edge.
    platform::EdgeSwipeArea *leftEdge = edges[0]->x() == 0 ? edges[0] : edges[1];
    ASSERT_TRUE(leftEdge->isVisible());
    // A drag of 100 points to the right, less than half the drawer's 240, is enough to open it.
    ScreenDriver::drag(leftEdge, QPoint(5, 200), QPoint(105, 200));
    EXPECT_EQ(drawer->openSide(), DrawerController::Side::Left);
}

// The centre's shadow shows only beside a drawer; while all are closed it is off, so the
// centre is not drawn through an offscreen picture and blurred at every paint.
TEST_F(DrawerControllerTest, ShadowIsOnOnlyWhileADrawerIsOpen)
{
    drawer->setShowsShadow(true);
    // The effect is installed while the drawer is closed and is then only switched on and off, so
    // one pointer serves for both sides.
    QGraphicsEffect *shadow = drawer->centerContainer()->graphicsEffect();
    ASSERT_NE(shadow, nullptr);
    EXPECT_FALSE(shadow->isEnabled()) << "closed at start";

    for (auto side : {DrawerController::Side::Left, DrawerController::Side::Right}) {
        SCOPED_TRACE(side == DrawerController::Side::Left ? "left" : "right");
        drawer->openDrawerSide(side, true);
        EXPECT_TRUE(shadow->isEnabled());
        drawer->closeDrawerAnimated(true);
        EXPECT_EQ(drawer->openSide(), DrawerController::Side::None);
        EXPECT_FALSE(shadow->isEnabled());
    }

    drawer->setShowsShadow(false);
    // Turning the shadow off removes the effect altogether rather than disabling it. A widget owns
    // its graphics effect, so the old pointer is not used after this.
    EXPECT_EQ(drawer->centerContainer()->graphicsEffect(), nullptr);
}

TEST_F(DrawerControllerTest, ASideScreenIsBuiltWhenItsSideFirstOpensAndSizedToItsBox)
{
    // isViewLoaded() is asked instead of view(), so that the check does not itself request the
    // view.
    EXPECT_TRUE(center->isViewLoaded());
    EXPECT_FALSE(left->isViewLoaded()) << "the left screen was built before its side opened";
    EXPECT_FALSE(right->isViewLoaded()) << "the right screen was built before its side opened";

    drawer->openDrawerSide(DrawerController::Side::Right, false);
    ASSERT_TRUE(right->isViewLoaded());
    EXPECT_FALSE(left->isViewLoaded());
    EXPECT_TRUE(right->view()->isVisible());
    // The side screen gets its drawer's width of 200 and the full height of the container.
    EXPECT_EQ(right->view()->size(), QSize(200, drawer->view()->height()));
    EXPECT_EQ(right->willAppear, 1);
    // Kept to compare after reopening: the same pointer means the view was reused, while the
    // appearance count still goes up to 2.
    QWidget *built = right->view();

    drawer->closeDrawerAnimated(false);
    drawer->openDrawerSide(DrawerController::Side::Right, false);
    EXPECT_EQ(right->view(), built) << "a side screen is built once";
    EXPECT_EQ(right->willAppear, 2);
    // The width set later reaches a screen built already.
    drawer->setMaximumRightDrawerWidth(180);
    EXPECT_EQ(right->view()->width(), 180);
}
