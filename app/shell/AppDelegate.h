#pragma once

#include "platform/kits/LocationKit.h"
#include "platform/kits/PushKit.h"
#include "platform/kits/WXApi.h"
#include "platform/net/Reachability.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <optional>

#include <memory>

namespace platform {
class DrawerController;
class Window;
class XmppMessageArchivingStorage;
class XmppRosterStorage;
class XmppStream;
}
class XmppStreamService;

// The application delegate: owns the window and the drawer frame for the whole run, the
// push channel, the location fix and the tag list. Reached through its shared accessor.
class AppDelegate : public QObject, public platform::PushKitDelegate, public platform::WXApiDelegate {
    Q_OBJECT
public:
    // The launch options' key of a remote-notification payload.
    static QString launchOptionsRemoteNotificationKey() { return QStringLiteral("UIApplicationLaunchOptionsRemoteNotificationKey"); }
    // Remote-control events: the type and the subtypes acted on.
    enum RemoteControl {
        EventTypeRemoteControl = 2,
        RemoteControlPlay = 100,
        RemoteControlPause = 101,
        RemoteControlStop = 102,
        RemoteControlTogglePlayPause = 103,
        RemoteControlNextTrack = 104,
        RemoteControlPreviousTrack = 105,
    };

    static AppDelegate &shared();

    // The launch, in its fixed order; always answers true.
    bool applicationDidFinishLaunchingWithOptions(const QVariantMap &launchOptions = {});
    // Builds the drawer frame and makes it the window's root.
    void loadMain();

    platform::Window *window() const;
    platform::DrawerController *drawerController() const;

    // The push and area tag list; nothing until the location fix or a manual choice.
    // The current area tags; AreaTags owns them.
    std::optional<QStringList> tags() const;
    void setTags(const std::optional<QStringList> &tags);

    // "loginState" stored and YES.
    bool logined() const;
    // "OAuserName" and "OApassword" both stored.
    bool IsLogin() const;

    // The chat stack, kept by the chat stream service (see XmppStreamService).
    void setupXmppStream();
    void clearXmppStream();
    bool connect();
    void disconnect();
    platform::XmppStream *xmppStream() const;
    platform::XmppRosterStorage *xmppRosterStorage() const;
    platform::XmppMessageArchivingStorage *xmppMessageArchivingCoreDataStorage() const;
    XmppStreamService *xmppStreamService() const;

    // Life cycle.
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void reBind();
    // The reachability reaction: re-locate on a mobile or Wi-Fi network; "isChange" "YES".
    void reachabilityChanged(platform::Reachability::Status status);

    // Push channel and notifications.
    void setupPush(const QVariantMap &launchOptions);
    void didRegisterUserNotificationSettings();
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token);
    void didFailToRegisterForRemoteNotificationsWithError() {}
    void didReceiveRemoteNotification(const QVariantMap &payload);
    void onMethod(const QString &method, const QVariantMap &response) override;
    // Plays a bundled WAV sound (the notification sound when name is empty), else system
    // sound 1002.
    static void playMusic(const QString &name = QString());

    // Location and tags.
    void startLocation();
    void stopLocation();
    void reLocation();
    void locationResult(const std::optional<platform::ReverseGeoCodeResult> &result);

    // Open-URL hand-back and the WeChat answer.
    // Registers the payment app id with WeChat's kit; its answers come back through
    // handleOpenURL to onResp. Part of the launch.
    void registerWeChat();
    bool handleOpenURL(const QUrl &url);
    void onResp(const platform::BaseResp &resp) override;

    // Lock-screen, headset and media-key controls.
    bool canBecomeFirstResponder() const { return true; }
    void remoteControlReceivedWithEvent(int type, int subtype);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppDelegate();
    ~AppDelegate() override;
    friend struct std::default_delete<AppDelegate>;
    void connectLifeCycle();
    void registerShareKit();
    void chatLaunchSteps();

    QPointer<platform::DrawerController> m_drawerController;
    bool m_lifeCycleConnected = false;
    std::unique_ptr<XmppStreamService> m_chat;
};
