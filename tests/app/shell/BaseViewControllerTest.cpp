/*
 * Drives a screen inside a navigation stack with simulated taps, drags and keys, and checks the
 * back button, title bar, keyboard handling and overlays. Each test gets a fresh root screen and
 * stack from the fixture. Overlays are looked up again from the view or window that holds them, so
 * the tests see what is on screen. Toast times are checked by advancing clock in milliseconds,
 * followed by settle() before an overlay is expected to be gone.
 */
#include "ShellTest.h"

#include "core/BaseNavigationController.h"
#include "core/BaseViewController.h"
#include "core/ProgressToast.h"

#include "platform/ui/EdgeSwipeArea.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ProgressHUD.h"
#include "support/LayoutCheck.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using testsupport::LayoutCheck;
using testsupport::ScreenDriver;

namespace {
class BaseViewControllerTest : public ShellTest {
protected:
    // The base set-up runs first; the stack is shown last, so a test begins with root already on
    // screen as the bottom of the stack.
    void SetUp() override
    {
        ShellTest::SetUp();
        root = new BaseViewController;
        nav = new BaseNavigationController(root);
        ScreenDriver::show(nav);
    }
    BaseViewController *root = nullptr;
    BaseNavigationController *nav = nullptr;
};
} // namespace

TEST_F(BaseViewControllerTest, OnlyAPushedScreenGetsTheBackButtonAndItPopsTheScreen)
{
    EXPECT_EQ(root->backButton(), nullptr);
    // QPointer turns null when its object is destroyed, so isNull() after the tap proves the
    // popped screen was deleted and not just taken off the stack.
    QPointer<BaseViewController> pushed = new BaseViewController;
    nav->pushViewController(pushed, true);
    ASSERT_NE(pushed->backButton(), nullptr);
    EXPECT_EQ(pushed->backButton()->size(), QSize(44, 44));
    EXPECT_TRUE(pushed->backButton()->isVisible());
    ScreenDriver::tap(pushed->backButton());
    EXPECT_TRUE(pushed.isNull());
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(BaseViewControllerTest, SwipeFromTheLeftEdgeGoesBackWithTheCustomBackButton)
{
    QPointer<BaseViewController> pushed = new BaseViewController;
    nav->pushViewController(pushed, true);
    auto *edge = nav->view()->findChild<platform::EdgeSwipeArea *>();
    ASSERT_NE(edge, nullptr);
    // The drag starts near the left edge and moves 146 pixels to the right, less than half of the
    // 320 pixel width, and that is enough to go back.
    ScreenDriver::drag(edge, QPoint(4, 200), QPoint(150, 200));
    EXPECT_TRUE(pushed.isNull());
}

TEST_F(BaseViewControllerTest, TitleBarLooksTheSameOnEveryStack)
{
    // The bar belongs to the stack and not to a screen, so its look is checked with nothing but
    // the root in place.
    platform::NavigationBar *bar = nav->navigationBar();
    EXPECT_EQ(bar->barStyle(), platform::NavigationBar::BarStyle::Black);
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(bar->titleFont().pixelSize(), 19);
    EXPECT_FALSE(bar->backgroundImage().isNull());
}

// Through the window: with the keyboard up, a tap on a button does what it shows at once
// (the button's action decides about editing), a tap on another field moves the typing
// there, and a tap on bare screen ends editing.
TEST_F(BaseViewControllerTest, WhileTheKeyboardIsUpATapDoesWhatItShowsAndBareScreenEndsEditing)
{
    auto *field = new QLineEdit(root->view());
    field->setGeometry(0, 0, 100, 30);
    auto *other = new QLineEdit(root->view());
    other->setGeometry(0, 50, 100, 30);
    auto *button = new QPushButton("go", root->view());
    button->setGeometry(0, 100, 100, 40);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    // Qt keeps a child hidden when it is added to a parent already on screen, until show() is
    // called. The casts give the list one element type.
    for (QWidget *w : {static_cast<QWidget *>(field), static_cast<QWidget *>(other), static_cast<QWidget *>(button)})
        w->show();
    // Qt gives keyboard focus only within the active window, so hasFocus() below depends on this.
    ScreenDriver::activateWindow();
    ScreenDriver::click(field);
    ASSERT_TRUE(field->hasFocus());
    ASSERT_TRUE(platform::Keyboard::isVisible());

    ScreenDriver::click(button);
    EXPECT_EQ(clicks, 1) << "one tap on a button while a field is edited";
    EXPECT_TRUE(field->hasFocus()) << "a button does not take the focus from the field";

    ScreenDriver::click(other);
    // The keys are sent without naming a target, so they land wherever the focus is. The empty
    // first field shows that the focus moved.
    ScreenDriver::typeKeys("ab");
    EXPECT_EQ(other->text(), "ab") << "typing goes to the field tapped";
    EXPECT_EQ(field->text(), "");

    // This point is clear of the three widgets, which end at x 100 and y 140.
    ScreenDriver::click(root->view(), QPoint(200, 300));
    EXPECT_FALSE(other->hasFocus());
    EXPECT_FALSE(platform::Keyboard::isVisible());
    ScreenDriver::click(button);
    EXPECT_EQ(clicks, 2);
}

TEST_F(BaseViewControllerTest, OneProgressOverlayPerScreen)
{
    root->showHUD(QStringLiteral("加载中"));
    // The second call must reuse the overlay and change its words, not stack another one.
    root->showHUD(QStringLiteral("再等等"));
    EXPECT_EQ(ScreenDriver::overlays(root->view()).size(), 1);
    EXPECT_EQ(root->hud()->labelText(), "再等等");
    root->hideHUD();
    ScreenDriver::settle();
    EXPECT_TRUE(ScreenDriver::overlays(root->view()).isEmpty());
    root->hideHUD(); // nothing shown: nothing happens
    // Showing again without words must not bring back the earlier label.
    root->showHUD();
    EXPECT_EQ(root->hud()->mode(), platform::ProgressHUD::Mode::Indeterminate);
    EXPECT_TRUE(root->hud()->labelText().isEmpty());
}

// A toast only shows words: a tap made while one is up reaches the button under it, and the
// screen's own style sheet (a white ground, dark small words) does not reach the words. A
// busy overlay still takes the tap.
TEST_F(BaseViewControllerTest, ToastsLetTapsThroughAndKeepTheirWordsReadableOverAStyledScreen)
{
    // Rules without a selector pass down to child widgets in Qt, so an overlay inside this view
    // would take on these colours and the small font unless it sets its own.
    root->view()->setStyleSheet(QStringLiteral("background:white;color:rgb(40,40,40);font-size:9px;"));
    auto *button = new QPushButton(QStringLiteral("下载"), root->view());
    // Shifting by the centre less half the size (60, 22) puts the button in the middle of the
    // screen, so that an overlay there lies above it.
    button->setGeometry(QRect(QPoint(0, 0), QSize(120, 44)).translated(root->view()->rect().center() - QPoint(60, 22)));
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    ScreenDriver::activateWindow();

    struct Case {
        const char *name;
        std::function<void()> show;
        // Whether a click made while the overlay is up reaches the button.
        bool passes;
    };
    const Case cases[] = {
        {"text toast", [&] { root->showTextMessage(QStringLiteral("请先下载")); }, true},
        {"success toast", [&] { ProgressToast::showSuccess(QStringLiteral("下载完成"), root->view()); }, true},
        {"error toast", [&] { ProgressToast::showError(QStringLiteral("下载失败"), root->view()); }, true},
        {"busy overlay", [&] { root->showHUD(QStringLiteral("加载中...")); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        ScreenDriver::settle();
        ASSERT_EQ(ScreenDriver::overlays(root->view()).size(), 1);
        const QStringList unreadable = LayoutCheck::unreadableOverlays(root->view());
        EXPECT_TRUE(unreadable.isEmpty()) << qPrintable(unreadable.join("\n"));
        // clicks keeps growing from case to case, so each case compares with its own starting
        // count.
        const int before = clicks;
        ScreenDriver::click(button);
        EXPECT_EQ(clicks, before + (c.passes ? 1 : 0));
        // hideHUD() is for the busy overlay; the 3000 ms outlast the toasts, which stay for 1500
        // or 1200. An overlay left behind would spoil the next case's count of one.
        root->hideHUD();
        clock->advance(3000);
        ScreenDriver::settle();
        ASSERT_TRUE(ScreenDriver::overlays(root->view()).isEmpty());
    }
}

TEST_F(BaseViewControllerTest, TextToastsShowBoldSixteenAndGoAfterOneAndAHalfSeconds)
{
    root->showTextMessage(QStringLiteral("请求超时"));
    // The second toast starts at 700 ms, so the first is due to end at 1500 and the second at
    // 2200, each on its own timer.
    clock->advance(700);
    root->showTextMessage(QStringLiteral("第二条"));
    auto overlays = ScreenDriver::overlays(root->view());
    ASSERT_EQ(overlays.size(), 2) << "toasts are not queued";
    EXPECT_EQ(overlays.first()->labelText(), "请求超时");
    EXPECT_TRUE(overlays.first()->labelFont().bold());
    EXPECT_EQ(overlays.first()->labelFont().pixelSize(), 16);
    EXPECT_EQ(overlays.first()->mode(), platform::ProgressHUD::Mode::Text);
    // The clock is now at 1499 ms, one short of the first toast's end, and both still show, oldest
    // first.
    clock->advance(799);
    EXPECT_EQ(ScreenDriver::overlayTexts(root->view()), QStringList{"请求超时"} + QStringList{"第二条"});
    clock->advance(1);
    ScreenDriver::settle();
    EXPECT_EQ(ScreenDriver::overlayTexts(root->view()), QStringList{"第二条"});
    // This brings the clock to 2200 ms, which is 1500 after the second toast appeared.
    clock->advance(700);
    ScreenDriver::settle();
    EXPECT_TRUE(ScreenDriver::overlays(root->view()).isEmpty());
}

TEST_F(BaseViewControllerTest, IconToastWithNoViewGoesOnTheWindowForOnePointTwoSeconds)
{
    ProgressToast::showError(QStringLiteral("加载失败"));
    auto overlays = ScreenDriver::overlays(ScreenDriver::window());
    ASSERT_EQ(overlays.size(), 1);
    EXPECT_EQ(overlays.first()->parentWidget(), ScreenDriver::window());
    EXPECT_EQ(overlays.first()->mode(), platform::ProgressHUD::Mode::CustomView);
    // The icon widget carries its picture's name as object name, which tells the error icon from
    // others.
    EXPECT_EQ(overlays.first()->customView()->objectName(), "error.png");
    clock->advance(1199);
    EXPECT_EQ(ScreenDriver::overlays().size(), 1);
    clock->advance(1);
    ScreenDriver::settle();
    EXPECT_TRUE(ScreenDriver::overlays().isEmpty());

    platform::ProgressHUD *busy = ProgressToast::showMessage(QStringLiteral("加载中"), root->view());
    EXPECT_TRUE(busy->dimBackground());
    // Far longer than either toast time, to show that this overlay does not end by itself.
    clock->advance(5000);
    EXPECT_EQ(ScreenDriver::overlayTexts(root->view()), QStringList{"加载中"}) << "the caller hides it";
    ProgressToast::hideHUDForView(root->view());
    ScreenDriver::settle();
    EXPECT_TRUE(ScreenDriver::overlays(root->view()).isEmpty());
}

TEST_F(BaseViewControllerTest, ActivityIndicatorIsCentredOrAtTheGivenHeight)
{
    // A height of 0 means centred, not the top edge: x is (320 - 66) / 2 = 127 and y is (568 - 20)
    // / 2 = 274.
    root->showMONhud(0);
    ASSERT_NE(root->MONhud(), nullptr);
    EXPECT_EQ(root->MONhud()->size(), QSize(66, 20));
    EXPECT_EQ(root->MONhud()->pos(), QPoint((320 - 66) / 2, (568 - 20) / 2));
    EXPECT_TRUE(root->MONhud()->isAnimating());
    // A second call while the indicator is up moves it to y 120 and keeps x at 127.
    root->showMONhud(120);
    EXPECT_EQ(root->MONhud()->pos(), QPoint((320 - 66) / 2, 120));
    root->hideMONhud();
    // After hiding, the getter returns null, so callers must not keep using an earlier pointer.
    EXPECT_EQ(root->MONhud(), nullptr);
}
