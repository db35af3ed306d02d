#include "platform/app/Application.h"

#include "platform/app/Scheduler.h"
#include "platform/app/SharedInstance.h"
#include "platform/ui/ControlFocus.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

#include <memory>
#include <mutex>

namespace platform {

Application &Application::sharedApplication()
{
    // Reset destroys it outside the holder's lock: tearing down the window sends focus and
    // activation changes.
    static SharedInstance<Application> instance(
        [] { return SharedInstance<Application>::adopt(new Application()); });
    return instance.get();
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
        ControlFocus::install();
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
