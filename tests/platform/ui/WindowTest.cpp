/*
 * Checks the window that ScreenDriver hands out against the state of the shared Application: its
 * size, its title and what minimising it does. The tests change the application or the window and
 * then read the other side, so the order of calls is part of what they test. Signal spies show
 * which state change was announced.
 */
#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "platform/app/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QSignalSpy>

using platform::Application;
using testsupport::ScreenDriver;

namespace {
class WindowTest : public testsupport::HomeTest {};
} // namespace

TEST_F(WindowTest, PhoneSizedWindowWhoseRootFillsIt)
{
    auto *root = new platform::ViewController;
    ScreenDriver::show(root);
    platform::Window *w = ScreenDriver::window();
    EXPECT_EQ(w->size(), QSize(320, 568));
    EXPECT_EQ(root->view()->geometry(), w->rect());
    EXPECT_EQ(w->rootViewController(), root);
}

TEST_F(WindowTest, ScreenSizeCanBeSetBeforeTheWindowIsMade)
{
    Application::sharedApplication().setScreenSize(QSize(375, 667));
    EXPECT_EQ(ScreenDriver::window()->size(), QSize(375, 667));
    // This controller is never shown in the window, so the view's 375 by 667 tests the size a view
    // has without being laid out there.
    platform::ViewController vc;
    EXPECT_EQ(vc.view()->size(), QSize(375, 667));
}

TEST_F(WindowTest, BadgeNumberShowsInTheTitle)
{
    platform::Window *w = ScreenDriver::window();
    EXPECT_EQ(w->windowTitle(), "禾木安澜");
    Application::sharedApplication().setApplicationIconBadgeNumber(3);
    EXPECT_EQ(w->windowTitle(), "禾木安澜 (3)");
    // Zero removes the suffix altogether; the title must not read "(0)".
    Application::sharedApplication().setApplicationIconBadgeNumber(0);
    EXPECT_EQ(w->windowTitle(), "禾木安澜");
}

TEST_F(WindowTest, MinimisingTheWindowSendsTheApplicationToTheBackground)
{
    platform::Window *w = ScreenDriver::window();
    w->show();
    Application &app = Application::sharedApplication();
    // Active is set by hand so that minimising starts from a known state. The spies come after it,
    // so they count nothing that this call emits.
    app.setApplicationState(Application::State::Active);
    QSignalSpy background(&app, &Application::didEnterBackground);
    QSignalSpy foreground(&app, &Application::willEnterForeground);
    w->setWindowState(Qt::WindowMinimized);
    ScreenDriver::settle();
    EXPECT_EQ(background.count(), 1);
    EXPECT_EQ(app.applicationState(), Application::State::Background);
    EXPECT_EQ(foreground.count(), 0);
}
