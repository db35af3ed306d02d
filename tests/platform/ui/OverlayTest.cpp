/*
 * Drives the progress overlay, the activity indicator and the keyboard's notifications through the
 * calls a screen makes. The first two tests switch to a manual scheduler before an overlay exists,
 * so scheduled time passes only when a test advances it, and settle() runs before the final state
 * is read. The keyboard test moves focus between a text field and a button, and compares the
 * recorded notifications with and without an on-screen keyboard.
 */
#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "platform/app/NotificationCenter.h"
#include "platform/app/Scheduler.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QLineEdit>
#include <QPushButton>

using platform::ProgressHUD;
using testsupport::ScreenDriver;

namespace {
class OverlayTest : public testsupport::HomeTest {};
} // namespace

TEST_F(OverlayTest, DelayedHideRemovesTheOverlayWhenTheTimeComes)
{
    auto &clock = useManualScheduler();
    QWidget view;
    view.resize(320, 568);
    ProgressHUD *hud = ProgressHUD::showHUDAddedTo(&view, true);
    hud->setLabelText("saved");
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, 1200);
    // After 1199 of the 1200 ms the overlay must still be there; the last millisecond makes the
    // hide due.
    clock.advance(1199);
    EXPECT_EQ(ProgressHUD::HUDForView(&view), hud);
    clock.advance(1);
    ScreenDriver::settle();
    EXPECT_EQ(ProgressHUD::HUDForView(&view), nullptr);
}

TEST_F(OverlayTest, HideForViewTakesTheLastOverlayOnly)
{
    // The clock is not advanced in this test, so a hide without a delay has to finish with
    // settle() alone.
    useManualScheduler();
    QWidget view;
    ProgressHUD *first = ProgressHUD::showHUDAddedTo(&view, false);
    ProgressHUD::showHUDAddedTo(&view, false);
    EXPECT_TRUE(ProgressHUD::hideHUDForView(&view, true));
    ScreenDriver::settle();
    EXPECT_EQ(ProgressHUD::allHUDsForView(&view), QList<ProgressHUD *>{first});
    EXPECT_TRUE(ProgressHUD::hideHUDForView(&view, true));
    ScreenDriver::settle();
    EXPECT_FALSE(ProgressHUD::hideHUDForView(&view, true));
}

namespace {
class Colors : public platform::ActivityIndicatorViewDelegate {
public:
    // Puts the circle's index in the red channel, so reading (2, 0, 0) for circle 2 shows that the
    // right index reached the delegate.
    QColor activityIndicatorView(platform::ActivityIndicatorView *, int i) override { return QColor(i, 0, 0); }
};
} // namespace

TEST_F(OverlayTest, ActivityIndicatorSizeFollowsItsCirclesAndAsksEachColour)
{
    platform::ActivityIndicatorView indicator;
    indicator.setNumberOfCircles(3);
    indicator.setRadius(10);
    indicator.setInternalSpacing(3);
    // Three circles 20 across with two gaps of 3 between them: 3 * 20 + 2 * 3 = 66. The height is
    // one diameter.
    EXPECT_EQ(indicator.size(), QSize(66, 20));
    Colors colors;
    indicator.setDelegate(&colors);
    indicator.startAnimating();
    EXPECT_TRUE(indicator.isAnimating());
    EXPECT_EQ(indicator.circleColor(2), QColor(2, 0, 0));
    indicator.stopAnimating();
    EXPECT_FALSE(indicator.isAnimating());
}

TEST_F(OverlayTest, FocusOnATextFieldRaisesTheKeyboardAndLeavingItLowersIt)
{
    auto *screen = new platform::ViewController;
    auto *field = new QLineEdit(screen->view());
    auto *button = new QPushButton("ok", screen->view());
    button->move(0, 100);
    ScreenDriver::show(screen);
    // Qt gives a widget keyboard focus only in the active window, and the notifications below
    // depend on focus moving.
    ScreenDriver::window()->activateWindow();
    // Editing begins and ends alike everywhere; only a device with a keyboard on its screen
    // gives it room at the bottom.
    struct Case {
        const char *name;
        bool onScreen;
        int height;
    } cases[] = {
        {"desktop: no on-screen keyboard", false, 0},
        {"device with an on-screen keyboard", true, platform::Keyboard::kHeight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::Keyboard::setOnScreen(c.onScreen);
        EXPECT_EQ(platform::Keyboard::height(), c.height);
        QStringList seen;
        QObject owner;
        auto &nc = platform::NotificationCenter::defaultCenter();
        for (const QString &name : {platform::Keyboard::willShowNotification(), platform::Keyboard::willHideNotification()})
            nc.addObserver(&owner, name, [&seen, &c](const platform::Notification &n) {
                seen << n.name;
                const QRect frame = n.userInfo.value(platform::Keyboard::frameEndKey()).toRect();
                EXPECT_EQ(frame.height(), c.height);
                const int screenHeight = 568;
                // The end frame starts at 568 - height when shown and at 568, just below the
                // screen, when hidden. With height 0 both are 568.
                EXPECT_EQ(frame.top(), n.name == platform::Keyboard::willShowNotification() ? screenHeight - c.height
                                                                                           : screenHeight);
            });
        // Showing the window may have focused the field already; start from the button.
        button->setFocus();
        ScreenDriver::settle();
        // Drops what the move to the button announced, leaving one show and one hide to be
        // recorded.
        seen.clear();
        field->setFocus();
        ScreenDriver::settle();
        button->setFocus();
        ScreenDriver::settle();
        EXPECT_EQ(seen, (QStringList{platform::Keyboard::willShowNotification(),
                                     platform::Keyboard::willHideNotification()}));
        // The observer writes to this pass's seen, so it must be removed before the pass ends.
        nc.removeObserver(&owner);
    }
}
