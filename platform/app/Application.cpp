/*
 * Keeps the state of the one application object: its window, foreground state, opened addresses,
 * badge number and local notifications. State changes go through setApplicationState, which emits
 * the signals for the steps between the old and new state. openURL asks canOpenURL first, then
 * records and announces the address before the desktop may get it. Notifications that are not yet
 * due wait in the Scheduler; due ones and waiting ones both end in presentLocalNotificationNow.
 */
#include "platform/app/Application.h"

#include "platform/app/Scheduler.h"
#include "platform/app/SharedInstance.h"
#include "platform/ui/ControlFocus.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PhoneScrollBars.h"
#include "platform/ui/Window.h"

#include "platform/app/ApplicationHome.h"

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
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
    // The window is made on first request. The pointer is set before the install calls, so a
    // nested call to window() from one of them would get this window and not create a second.
    if (!m_window) {
        m_window = new Window;
        Keyboard::install(m_screenSize);
        ControlFocus::install();
        PhoneScrollBars::install();
    }
    return m_window;
}

void Application::bringWindowToFront()
{
    Window *front = window();
    if (front->isMinimized())
        front->showNormal();
    else
        front->show();
    front->raise();
    front->activateWindow();
}

// Setting the current state again emits nothing. Background straight to Active gives
// willEnterForeground, then didBecomeActive; with a stop at Inactive, the first signal comes at
// that stop and is not repeated.
void Application::setApplicationState(State state)
{
    if (state == m_state)
        return;
    const State from = m_state;
    switch (state) {
    case State::Active:
        if (from == State::Background) {
            // Listeners still see Background here, whereas the step from Background to Inactive
            // changes the state before it emits the same signal.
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
            // Leaving Active passes through Inactive, so willResignActive listeners see Inactive
            // and didEnterBackground listeners see Background. From Inactive the resign signal was
            // already sent and is skipped.
            m_state = State::Inactive;
            emit willResignActive();
        }
        m_state = State::Background;
        emit didEnterBackground();
        break;
    }
}

namespace {
bool isSystemScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")
        || scheme == QLatin1String("mailto");
}
} // namespace

bool Application::canOpenURL(const QUrl &url) const
{
    const QString scheme = url.scheme().toLower();
    if (isSystemScheme(scheme))
        return true;
    if (scheme != QLatin1String("tel"))
        return false;
    // For tel, a value set on the object wins, then the environment, then config.json. The
    // variable must be exactly "yes" or "no"; other text falls through to the file.
    if (m_canDial)
        return *m_canDial;
    const QByteArray env = qgetenv("ANLAN_CAN_DIAL");
    if (env == "yes")
        return true;
    if (env == "no")
        return false;
    QFile file(ApplicationHome::path() + QStringLiteral("/config.json"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Invalid JSON, a missing key or a value that is not a boolean all give false.
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("canDial")).toBool(false);
}

bool Application::openURL(const QUrl &url)
{
    if (!url.isValid() || !canOpenURL(url))
        return false;
    // An accepted tel address is recorded and announced too, though only the system schemes go on
    // to the desktop. The result true means accepted, not that the desktop opened it.
    m_openedURLs.append(url);
    emit urlOpened(url);
    // Without a display (tests, screenshot runs) nothing leaves the application.
    const QString platform = QGuiApplication::platformName();
    if (isSystemScheme(url.scheme().toLower()) && platform != QLatin1String("offscreen")
        && platform != QLatin1String("minimal"))
        QDesktopServices::openUrl(url);
    return true;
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
    // With the clock at 10000, a fire date of 10500 waits 500 ms, while 9000 gives -1000 and is
    // presented at once. A fire date of 0 means now, whatever the clock says.
    const qint64 wait = note.fireDateMs - scheduler.nowMs();
    if (note.fireDateMs == 0 || wait <= 0) {
        presentLocalNotificationNow(note);
        return;
    }
    // The note is captured by value because the caller's reference may be gone when the timer
    // fires.
    scheduler.after(int(qMin<qint64>(wait, INT_MAX)), this,
                    [this, note] { presentLocalNotificationNow(note); });
}

void Application::presentLocalNotificationNow(const LocalNotification &note)
{
    // Appended before the signal, so a listener already finds the note in the list.
    m_presented.append(note);
    emit localNotificationPresented(note);
}

} // namespace platform
