/*
 * Checks how screens load their view, cover and release each other, and how a widget leads back to
 * its screen or is found by tag. The fixture turns on the manual scheduler after the home setup,
 * and Screen counts its loads and handled actions for the tests to read. Tests that need a window
 * show their root through ScreenDriver first; the others work on a bare screen or widget tree.
 */
#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"

#include <QPointer>

using platform::ViewController;
using testsupport::ScreenDriver;

namespace {
// Q_OBJECT in a source file needs the moc include at the file's end. It gives shareAction an entry
// in the meta-object, where it can be found by name.
class Screen : public ViewController {
    Q_OBJECT
public:
    int loads = 0;
    int handled = 0;
    Q_INVOKABLE void shareAction() { ++handled; }

protected:
    void viewDidLoad() override { ++loads; }
};

class ViewControllerTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        useManualScheduler();
    }
};
} // namespace

TEST_F(ViewControllerTest, TheViewLoadsOnceOnFirstUseAtTheScreenSize)
{
    Screen s;
    EXPECT_FALSE(s.isViewLoaded());
    QWidget *v = s.view();
    EXPECT_EQ(s.view(), v);
    EXPECT_EQ(s.loads, 1);
    EXPECT_EQ(v->size(), QSize(320, 568));
}

TEST_F(ViewControllerTest, PresentCoversTheWindowAndDismissReleasesThePresentedScreen)
{
    auto *root = new Screen;
    ScreenDriver::show(root);
    // QPointer turns null when the controller is deleted, which is how the release is seen below.
    // The controller wraps a second Screen, so that the dismissal can come from a screen that is
    // not itself the presented one.
    QPointer<ViewController> presented = new platform::NavigationController(new Screen);
    bool presentedDone = false;
    root->presentViewController(presented, true, [&] { presentedDone = true; });
    EXPECT_TRUE(presentedDone);
    EXPECT_EQ(ScreenDriver::window()->topPresentedViewController(), presented.data());
    EXPECT_EQ(presented->view()->geometry(), ScreenDriver::window()->rect());
    EXPECT_EQ(presented->presentingViewController(), root);

    // A screen inside the presented stack dismisses the whole presentation.
    ViewController *inner = ScreenDriver::visibleScreen();
    bool dismissed = false;
    inner->dismissViewControllerAnimated(true, [&] { dismissed = true; });
    ScreenDriver::settle();
    EXPECT_TRUE(dismissed);
    EXPECT_TRUE(presented.isNull());
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(ScreenDriver::window()->topPresentedViewController(), root);
}

TEST_F(ViewControllerTest, OwnerLookupFindsTheScreenOfANestedViewAndNothingForALooseView)
{
    auto *screen = new Screen;
    auto *nav = new platform::NavigationController(screen);
    ScreenDriver::show(nav);
    auto *inner = new QWidget(screen->view());
    auto *deeper = new QWidget(inner);
    // The nearest owner is expected: the navigation controller is further out and must not be the
    // answer.
    EXPECT_EQ(platform::viewController(deeper), screen);
    EXPECT_EQ(platform::viewController(screen->view()), screen);
    QWidget loose;
    EXPECT_EQ(platform::viewController(&loose), nullptr);
}

TEST_F(ViewControllerTest, TagsAreFoundDepthFirstInTheOrderViewsWereAdded)
{
    QWidget root;
    auto *a = new QWidget(&root);
    auto *a1 = new QWidget(a);
    auto *b = new QWidget(&root);
    platform::ViewTag::setTag(a1, 7);
    platform::ViewTag::setTag(b, 7);
    platform::ViewTag::setTag(a, 3);
    // The whole subtree of a comes before b, so a1 is found first although b sits one level
    // higher.
    EXPECT_EQ(platform::ViewTag::viewWithTag(&root, 7), a1);
    EXPECT_EQ(platform::ViewTag::viewWithTag(&root, 3), a);
    EXPECT_EQ(platform::ViewTag::viewWithTag(&root, 9), nullptr);
    EXPECT_EQ(platform::ViewTag::tag(&root), 0);
}

TEST_F(ViewControllerTest, AnActionWithoutTargetTravelsUpToTheOwningScreen)
{
    Screen screen;
    // Two plain widgets without the action lie between the screen and the sender, so the call has
    // to climb past both.
    auto *button = new QWidget(new QWidget(screen.view()));
    EXPECT_TRUE(platform::ViewTag::sendAction(button, "shareAction"));
    EXPECT_EQ(screen.handled, 1);
    EXPECT_FALSE(platform::ViewTag::sendAction(button, "unknownAction"));
}

#include "ViewControllerTest.moc"
