/*
 * Checks the navigation controller's stack: push, pop, swipe-back, the hidden bar, and a move made
 * while a slide is still running. Probe screens log their appearance calls, so the tests can check
 * the order of these as well as what is visible. One fixture uses the manual scheduler, where an
 * animated push is complete when the call returns; the other keeps the real one and has to wait
 * for its slides. The controller deletes the screens it pops, so the tests hold pushed screens in
 * a QPointer and expect it to read null afterwards.
 */
#include "support/HomeTest.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "platform/ui/Animation.h"
#include "platform/ui/EdgeSwipeArea.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

#include <QPointer>
#include <QTest>

using platform::NavigationController;
using platform::ViewController;
using testsupport::ScreenDriver;

namespace {
// Records its appearance calls in order.
class NavigationProbe : public ViewController {
public:
    explicit NavigationProbe(const QString &title) { setTitle(title); }
    QStringList calls;
    void viewWillAppear(bool) override { calls << "willAppear"; }
    void viewDidAppear(bool) override { calls << "didAppear"; }
    void viewWillDisappear(bool) override { calls << "willDisappear"; }
    void viewDidDisappear(bool) override { calls << "didDisappear"; }
};

class NavigationControllerTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        useManualScheduler(); // animations are instant
        root = new NavigationProbe("root");
        nav = new NavigationController(root);
        ScreenDriver::show(nav);
    }
    NavigationProbe *root = nullptr;
    NavigationController *nav = nullptr;
};

// On the real scheduler, whose animations take their time.
class NavigationTransitionTest : public testsupport::HomeTest {};
} // namespace

TEST_F(NavigationControllerTest, PushShowsTheNewTopWithItsTitleAndPopReleasesIt)
{
    QPointer<NavigationProbe> second = new NavigationProbe("second");
    nav->pushViewController(second, true);
    EXPECT_EQ(nav->viewControllers().size(), 2);
    EXPECT_EQ(nav->topViewController(), second.data());
    EXPECT_EQ(nav->navigationBar()->titleText(), "second");
    EXPECT_TRUE(second->view()->isVisible());
    EXPECT_FALSE(root->view()->isVisible());
    EXPECT_EQ(second->navigationController(), nav);
    EXPECT_EQ(second->calls, (QStringList{"willAppear", "didAppear"}));
    // Only the last two entries are compared, because the log runs for the probe's whole life and
    // may begin with calls from when SetUp showed the root.
    EXPECT_EQ(root->calls.mid(root->calls.size() - 2), (QStringList{"willDisappear", "didDisappear"}));

    nav->popViewControllerAnimated(true);
    // Gives a deletion left to the event loop its turn before the pointer is read.
    ScreenDriver::settle();
    EXPECT_TRUE(second.isNull()) << "a popped screen is released";
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(nav->navigationBar()->titleText(), "root");
    EXPECT_TRUE(root->view()->isVisible());
}

TEST_F(NavigationControllerTest, PopOnTheRootAloneDoesNothing)
{
    // The null result tells the caller that nothing was popped; the stack must keep its last
    // screen.
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);
    EXPECT_EQ(nav->viewControllers(), QList<ViewController *>{root});
}

TEST_F(NavigationControllerTest, PopToRootReleasesEveryPushedScreen)
{
    QPointer<NavigationProbe> a = new NavigationProbe("a");
    QPointer<NavigationProbe> b = new NavigationProbe("b");
    nav->pushViewController(a, false);
    nav->pushViewController(b, false);
    // The screen "a" is covered by "b" at this point, so the pop has to release the one in the
    // middle of the stack as well as the one on top.
    nav->popToRootViewControllerAnimated(true);
    ScreenDriver::settle();
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(nav->viewControllers(), QList<ViewController *>{root});
}

TEST_F(NavigationControllerTest, SwipeFromTheLeftEdgeGoesBackOnlyWhenEnabledAndFarEnough)
{
    QPointer<NavigationProbe> second = new NavigationProbe("second");
    nav->pushViewController(second, false);
    // The strip is looked up in the controller's view, not in the pushed screen, so it outlives
    // the pop and can still be asked about its visibility at the end.
    auto *edge = nav->view()->findChild<platform::EdgeSwipeArea *>();
    ASSERT_NE(edge, nullptr);
    ASSERT_TRUE(edge->isVisible());

    // Drags 20 px to the right, short of the distance that pops; the 120 px further down are
    // enough.
    ScreenDriver::drag(edge, QPoint(5, 100), QPoint(5 + 20, 100));
    EXPECT_EQ(nav->topViewController(), second.data()) << "a short drag does not go back";

    nav->setInteractivePopGestureEnabled(false);
    EXPECT_FALSE(edge->isVisible());
    // The long drag comes after this, so it also proves that the gesture works again once it has
    // been turned off and on.
    nav->setInteractivePopGestureEnabled(true);
    ScreenDriver::drag(edge, QPoint(5, 100), QPoint(5 + 120, 100));
    EXPECT_TRUE(second.isNull());
    EXPECT_FALSE(edge->isVisible()) << "no swipe-back on the root screen";
}

TEST_F(NavigationControllerTest, HiddenBarGivesTheWholeHeightToTheScreen)
{
    // Taken once from the controller's view, whose height the bar does not change: the screen gets
    // this less the bar's height while the bar shows, and all of it once hidden.
    const int full = nav->view()->height();
    EXPECT_EQ(root->view()->height(), full - platform::NavigationBar::kHeight);
    nav->setNavigationBarHidden(true);
    EXPECT_EQ(root->view()->height(), full);
    EXPECT_FALSE(nav->navigationBar()->isVisible());
}

// With real 300 ms slides: a push or pop made while the last push still slides ends that one
// where it was going, so the screen left on top is shown, in place, and each screen hears
// its appearance calls in order. (Left alone, the old slide hid the screen on top when it
// arrived.)
TEST_F(NavigationTransitionTest, AMoveDuringASlideLeavesTheNewTopShownInPlace)
{
    struct Case {
        const char *name;
        bool popBack; // else a second push
    };
    for (const Case c : {Case{"pop back at once", true}, Case{"push again at once", false}}) {
        SCOPED_TRACE(c.name);
        auto *root = new NavigationProbe("root");
        auto *nav = new NavigationController(root);
        ScreenDriver::show(nav);
        QPointer<NavigationProbe> second = new NavigationProbe("second");
        nav->pushViewController(second, true);
        // Guards the test itself: were the slide already over, the move below would interrupt
        // nothing and the checks would pass without proving anything.
        ASSERT_TRUE(nav->isAnimating());
        // The screen expected on top at the end: the root after the pop, the third screen after a
        // second push. As a QPointer it also shows if that screen was wrongly released.
        QPointer<NavigationProbe> top = root;
        if (c.popBack) {
            // Not animated, although the push is still sliding, so the pop has no slide of its own
            // and must bring the running one to its end.
            nav->popToViewController(root, false);
        } else {
            top = new NavigationProbe("third");
            nav->pushViewController(top, true);
        }
        // Every slide at its end, the one cut short too had it gone on: each ends by the
        // clock, which a loaded machine moves late.
        ASSERT_TRUE(testsupport::waitFor([nav] { return platform::Animation::running() == 0 && !nav->isAnimating(); }));
        ASSERT_FALSE(top.isNull());
        EXPECT_FALSE(nav->isAnimating());
        EXPECT_EQ(nav->topViewController(), top.data());
        EXPECT_TRUE(top->view()->isVisible());
        // A slide moves the view sideways, so any other position would mean that it was left
        // partway.
        EXPECT_EQ(top->view()->pos(), QPoint(0, 0));
        EXPECT_EQ(top->calls.mid(top->calls.size() - 2), (QStringList{"willAppear", "didAppear"}));
        if (c.popBack) {
            EXPECT_TRUE(second.isNull()) << "the popped screen is released";
        } else {
            ASSERT_FALSE(second.isNull());
            EXPECT_FALSE(second->view()->isVisible());
            // The whole log is compared here. The push that was cut short still owes the second
            // screen its didAppear, and that has to come before the willDisappear of the next
            // push, with nothing missing or repeated.
            EXPECT_EQ(second->calls, (QStringList{"willAppear", "didAppear", "willDisappear", "didDisappear"}));
        }
        // Each case builds and shows a controller of its own; without this the first would live on
        // beside the second.
        delete nav;
    }
}
