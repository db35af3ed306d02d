/*
 * Checks how a touch on a button that lies partly under the swipe-back strip is shared between the
 * two. SetUp pushes one screen over a root, puts the button at its left edge and counts the
 * clicks. The first test shows that the strip is what a touch at that spot hits, which the second
 * relies on. The second sends a tap, a hold, a drag and a swipe to the same button and compares
 * the click count and the top controller after each. Its cases share one screen, so the one that
 * pops it has to come last.
 */
#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "platform/ui/EdgeSwipeArea.h"
#include "platform/ui/NavigationController.h"

#include <QPointer>
#include <QPushButton>
#include <functional>

using platform::NavigationController;
using platform::ViewController;
using testsupport::ScreenDriver;

namespace {

// A pushed screen with a button at its left edge, half under the swipe-back strip, driven
// through the window as a finger would.
class EdgeSwipeAreaTest : public testsupport::HomeTest {
public: // the cases below reach the screen through the fixture
    void SetUp() override
    {
        HomeTest::SetUp();
        useManualScheduler(); // animations are instant
        root = new ViewController;
        nav = new NavigationController(root);
        ScreenDriver::show(nav);
        pushed = new ViewController;
        button = new QPushButton(QStringLiteral("edge"), pushed->view());
        button->setGeometry(0, 100, 40, 40);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        nav->pushViewController(pushed, false);
        ScreenDriver::settle();
    }
    ViewController *root = nullptr;
    NavigationController *nav = nullptr;
    QPointer<ViewController> pushed;
    // The pop in the last case deletes the screen and, with it, the button parented to its view; a
    // QPointer then reads null instead of dangling.
    QPointer<QPushButton> button;
    int clicks = 0;
};

TEST_F(EdgeSwipeAreaTest, TheStripCoversTheButtonsLeftHalf)
{
    // 5 px in from the button's left edge and at half its height of 40, mapped to window
    // coordinates because the window is asked for the child there.
    const QPoint atEdge = button->mapTo(button->window(), QPoint(5, 20));
    EXPECT_NE(qobject_cast<platform::EdgeSwipeArea *>(button->window()->childAt(atEdge)), nullptr)
        << "the strip lies over the button there, so the cases below go through it";
}

TEST_F(EdgeSwipeAreaTest, AStillTouchReachesTheButtonAndASidewaysOneIsTheStrips)
{
    struct Case {
        const char *name;
        std::function<void(EdgeSwipeAreaTest &)> touch;
        int clicks;
        bool wentBack;
    } cases[] = {
        {"a tap at the edge clicks the button", [](EdgeSwipeAreaTest &t) { ScreenDriver::click(t.button, QPoint(5, 20)); }, 1,
         false},
        {"a hold keeps the button down, a small wobble too, and the release clicks",
         [](EdgeSwipeAreaTest &t) {
             ScreenDriver::pressAt(t.button, QPoint(5, 20));
             EXPECT_TRUE(t.button->isDown()) << "held";
             // 3 px right and 6 px down from the press: a move, but too small for the strip to
             // claim.
             ScreenDriver::moveTo(t.button, QPoint(8, 26));
             EXPECT_TRUE(t.button->isDown()) << "held through a wobble under the slop";
             ScreenDriver::releaseAt(t.button, QPoint(8, 26));
         },
         1, false},
        {"a short sideways drag calls the press off and does not go back",
         [](EdgeSwipeAreaTest &t) {
             ScreenDriver::pressAt(t.button, QPoint(5, 20));
             // 25 px sideways is enough for the strip to take the touch, which lifts the button,
             // yet too short to pop the screen. The release that follows must not click either.
             ScreenDriver::moveTo(t.button, QPoint(30, 20));
             EXPECT_FALSE(t.button->isDown()) << "the strip took the touch";
             ScreenDriver::releaseAt(t.button, QPoint(30, 20));
         },
         0, false},
        {"a long sideways swipe goes back without a click (last: it pops the screen)",
         [](EdgeSwipeAreaTest &t) { ScreenDriver::swipe(t.button, QPoint(5, 20), QPoint(125, 20)); }, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The counter belongs to the fixture and would otherwise carry the clicks of one case into
        // the next.
        clicks = 0;
        c.touch(*this);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(nav->topViewController() == root, c.wentBack);
        // Null after the swipe that popped the screen, when there is no button left to ask.
        if (button) {
            EXPECT_FALSE(button->isDown()) << "no press is left behind";
        }
    }
}

} // namespace
