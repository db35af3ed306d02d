/*
 * Tests timers on a manual clock and on the real one, then the application features that rest on
 * state changes and time. With the manual scheduler nothing fires until advance() is called, so
 * order and due times can be checked exactly; the real scheduler needs the event loop, which
 * waitFor() and settle() run. Timers may be tied to a context object, whose end cancels them.
 */
#include "platform/app/Application.h"
#include "platform/app/Scheduler.h"
#include "support/HomeTest.h"
#include "support/Wait.h"

#include <QSignalSpy>
#include <QThread>
#include <memory>

using platform::Application;
using platform::ManualScheduler;
using platform::Scheduler;

namespace {

class SchedulerTest : public testsupport::HomeTest {};

TEST_F(SchedulerTest, ManualClockRunsDueTimersInTimeOrder)
{
    ManualScheduler &clock = useManualScheduler();
    const qint64 start = clock.nowMs();
    QStringList order;
    QObject context;
    clock.after(1500, &context, [&] { order << "toast"; });
    clock.after(1200, &context, [&] { order << "icon"; });
    const auto tick = clock.every(1000, &context, [&] { order << "tick"; });

    // One millisecond short of the icon's 1200, so only the tick at 1000 has run.
    clock.advance(1199);
    EXPECT_EQ(order, QStringList({"tick"}));
    clock.advance(1);
    EXPECT_EQ(order, QStringList({"tick", "icon"}));
    // Moves from 1200 to 2000 and passes two due times in one step: the toast at 1500, then the
    // second tick at 2000. A timer due exactly at the new time runs too.
    clock.advance(800);
    EXPECT_EQ(order, QStringList({"tick", "icon", "toast", "tick"}));
    EXPECT_EQ(clock.nowMs(), start + 2000);

    clock.cancel(tick);
    clock.advance(5000);
    EXPECT_EQ(order.size(), 4);
    // Under the manual clock animations take no time, so tests need not advance through them.
    EXPECT_EQ(clock.animationDuration(350), 0);
}

TEST_F(SchedulerTest, TimersOfAGoneContextDoNotRun)
{
    ManualScheduler &clock = useManualScheduler();
    int calls = 0;
    auto context = std::make_unique<QObject>();
    clock.after(10, context.get(), [&] { ++calls; });
    clock.every(10, context.get(), [&] { ++calls; });
    clock.after(10, nullptr, [&] { calls += 100; }); // no context: always runs
    context.reset();
    clock.advance(100);
    // Exactly 100: the one-shot without a context ran once, and neither timer of the deleted
    // context added its 1.
    EXPECT_EQ(calls, 100);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(SchedulerTest, RealSchedulerFiresAndCancels)
{
    Scheduler &real = Scheduler::instance();
    QObject context;
    bool fired = false;
    bool cancelledFired = false;
    real.after(20, &context, [&] { fired = true; });
    const auto id = real.after(20, &context, [&] { cancelledFired = true; });
    EXPECT_TRUE(real.isActive(id));
    real.cancel(id);
    EXPECT_FALSE(real.isActive(id));
    ASSERT_TRUE(testsupport::waitFor([&] { return fired; }));
    // The cancelled timer had the same 20 ms delay; the extra wait gives it the chance to fire
    // wrongly after the first one did.
    testsupport::settle(50);
    EXPECT_FALSE(cancelledFired);
}

TEST_F(SchedulerTest, ATimerDueWhenItsSchedulerGoesNeitherRunsNorTouchesIt)
{
    // A toast's hide timer still pending when the shared instances are reset: the timer is
    // only deleted later, and must not fire into the scheduler that is gone.
    int ran = 0;
    // Outlives the scheduler on purpose, so that it is not the end of the context that stops the
    // first timer.
    QObject context;
    {
        platform::RealScheduler scheduler;
        scheduler.after(0, &context, [&] { ++ran; });
        scheduler.after(0, nullptr, [&] { ++ran; });
        // Sleeps without running the event loop: the timers become due but stay undelivered until
        // settle() below, when the scheduler no longer exists.
        QThread::msleep(20); // both are due before the scheduler goes
    }
    testsupport::settle(50);
    EXPECT_EQ(ran, 0);
}

TEST_F(SchedulerTest, LifeCycleEventsInThePhoneOrder)
{
    Application &app = Application::sharedApplication();
    QStringList events;
    QObject::connect(&app, &Application::willResignActive, [&] { events << "resign"; });
    QObject::connect(&app, &Application::didEnterBackground, [&] { events << "background"; });
    QObject::connect(&app, &Application::willEnterForeground, [&] { events << "foreground"; });
    QObject::connect(&app, &Application::didBecomeActive, [&] { events << "active"; });

    // The first activation gives only "active"; "foreground" comes before it only on the way back
    // from the background.
    app.setApplicationState(Application::State::Active);
    app.setApplicationState(Application::State::Background);
    app.setApplicationState(Application::State::Active);
    app.setApplicationState(Application::State::Active); // no change, no event
    EXPECT_EQ(events, QStringList({"active", "resign", "background", "foreground", "active"}));
}

TEST_F(SchedulerTest, BadgeAndLocalNotifications)
{
    ManualScheduler &clock = useManualScheduler();
    Application &app = Application::sharedApplication();
    QSignalSpy badge(&app, &Application::badgeNumberChanged);
    app.setApplicationIconBadgeNumber(3);
    app.setApplicationIconBadgeNumber(3);
    app.setApplicationIconBadgeNumber(0);
    // Of the three calls the repeated 3 changes nothing, so two signals are expected: for 3 and
    // for 0.
    EXPECT_EQ(badge.count(), 2);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);

    platform::LocalNotification now;
    now.alertBody = "欢迎";
    platform::LocalNotification later;
    later.alertBody = "later";
    later.fireDateMs = clock.nowMs() + 1000;
    // Has no fire date and is presented at once, without the clock moving.
    app.scheduleLocalNotification(now);
    app.scheduleLocalNotification(later);
    ASSERT_EQ(app.presentedLocalNotifications().size(), 1);
    EXPECT_EQ(app.presentedLocalNotifications().first().alertBody, "欢迎");
    // Reaches the fire date exactly, which is enough for the second one to be presented, after the
    // first.
    clock.advance(1000);
    ASSERT_EQ(app.presentedLocalNotifications().size(), 2);
    EXPECT_EQ(app.presentedLocalNotifications().last().alertBody, "later");
}

} // namespace
