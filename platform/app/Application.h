#pragma once

#include "platform/app/LocalNotification.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

namespace platform {

class Window;

// The application object's life cycle, badge and local notifications. The window and
// its activation events (minimise, restore) feed setApplicationState(); tests call it
// directly.
class Application : public QObject {
    Q_OBJECT
public:
    enum class State { Active, Inactive, Background };
    Q_ENUM(State)

    static Application &sharedApplication();

    State applicationState() const { return m_state; }
    // Moves through the life cycle the way the phone does: going to the background from
    // active passes through inactive, coming back passes through will-enter-foreground.
    void setApplicationState(State state);

    // The phone's screen in points: 320 x 568 unless set (before the window is made).
    QSize screenSize() const { return m_screenSize; }
    void setScreenSize(QSize size) { m_screenSize = size; }
    // The application's one window, made on first call and owned here.
    Window *window();
    bool hasWindow() const { return m_window != nullptr; }
    // Shows the window in front of the others, restored when it was minimised (a later start
    // on the same home hands its request over to this copy).
    void bringWindowToFront();

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number);

    // Badge, sound and alert types the user allowed (recorded; the desktop allows all).
    void registerUserNotificationSettings(const QStringList &types);
    QStringList userNotificationSettings() const { return m_notificationTypes; }

    // Whether an address can be opened: web, ftp and mail addresses always; "tel:" when the
    // device can dial. A desktop cannot, unless told: setCanDial() (tests), else the
    // ANLAN_CAN_DIAL environment variable ("yes" or "no"), else "canDial": true in the
    // home's config.json.
    bool canOpenURL(const QUrl &url) const;
    void setCanDial(std::optional<bool> canDial) { m_canDial = canDial; }
    // Hands an address to the system: every address asked for is recorded (openedURLs())
    // and announced (urlOpened); on a desktop with a display a web, ftp or mail address
    // then opens in the system's browser or mailer. False when it cannot be opened.
    bool openURL(const QUrl &url);
    QList<QUrl> openedURLs() const { return m_openedURLs; }

    // Shown as a banner at once when its fire date has passed; later ones wait on the
    // scheduler. Every presented notification is kept for inspection.
    void scheduleLocalNotification(const LocalNotification &note);
    void presentLocalNotificationNow(const LocalNotification &note);
    QList<LocalNotification> presentedLocalNotifications() const { return m_presented; }

signals:
    void willResignActive();
    void didEnterBackground();
    void willEnterForeground();
    void didBecomeActive();
    void badgeNumberChanged(int number);
    void localNotificationPresented(const platform::LocalNotification &note);
    void urlOpened(const QUrl &url);

private:
    Application();
    ~Application() override;
    friend struct std::default_delete<Application>;
    QSize m_screenSize{320, 568};
    Window *m_window = nullptr;
    State m_state = State::Inactive;
    int m_badge = 0;
    QStringList m_notificationTypes;
    QList<LocalNotification> m_presented;
    std::optional<bool> m_canDial;
    QList<QUrl> m_openedURLs;
};

} // namespace platform
