#include "platform/app/Application.h"

#include "platform/app/Scheduler.h"
#include "platform/app/SharedInstances.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

#include <memory>
#include <mutex>

namespace platform {

namespace {
std::unique_ptr<Application> &slot()
{
    static std::unique_ptr<Application> s;
    return s;
}
} // namespace

Application &Application::sharedApplication()
{
    static std::once_flag registered;
    static std::mutex creation;
    std::call_once(registered, [] {
        SharedInstances::registerReset([] {
            std::unique_ptr<Application> old;
            {
                std::lock_guard lock(creation);
                old = std::move(slot());
            }
            // Outside the lock: tearing down the window sends focus and activation
            // changes that may reach code asking for the application again.
            old.reset();
        });
    });
    std::lock_guard lock(creation);
    if (!slot())
        slot().reset(new Application());
    return *slot();
}

Application::Application() = default;

Application::~Application()
{
    delete m_window;
}

Window *Application::window()
{
    if (!m_window) {
        m_window = new Window;
        Keyboard::install(m_screenSize);
    }
    return m_window;
}

void Application::setApplicationState(State state)
{
    if (state == m_state)
        return;
    const State from = m_state;
    switch (state) {
    case State::Active:
        if (from == State::Background) {
            emit willEnterForeground();
        }
        m_state = State::Active;
        emit didBecomeActive();
        break;
    case State::Inactive:
        if (from == State::Active) {
            m_state = State::Inactive;
            emit willResignActive();
        } else {
            m_state = State::Inactive;
            emit willEnterForeground();
        }
        break;
    case State::Background:
        if (from == State::Active) {
            m_state = State::Inactive;
            emit willResignActive();
        }
        m_state = State::Background;
        emit didEnterBackground();
        break;
    }
}

void Application::setApplicationIconBadgeNumber(int number)
{
    if (number == m_badge)
        return;
    m_badge = number;
    emit badgeNumberChanged(number);
}

void Application::registerUserNotificationSettings(const QStringList &types)
{
    m_notificationTypes = types;
}

void Application::scheduleLocalNotification(const LocalNotification &note)
{
    Scheduler &scheduler = Scheduler::instance();
    const qint64 wait = note.fireDateMs - scheduler.nowMs();
    if (note.fireDateMs == 0 || wait <= 0) {
        presentLocalNotificationNow(note);
        return;
    }
    scheduler.after(int(qMin<qint64>(wait, INT_MAX)), this,
                    [this, note] { presentLocalNotificationNow(note); });
}

void Application::presentLocalNotificationNow(const LocalNotification &note)
{
    m_presented.append(note);
    emit localNotificationPresented(note);
}

} // namespace platform
