#include "shell/AppDelegate.h"

#include "broadcast/BlessViewController.h"
#include "broadcast/KuaiBoStore.h"
#include "data/ServerConfig.h"
#include "platform/kits/AlipaySDK.h"
#include "office/MainTabBarController.h"
#include "core/AppKeys.h"
#include "core/AreaTagTriple.h"
#include "core/AreaTags.h"
#include "shell/BDManagerMent.h"
#include "shell/DeviceRegistration.h"
#include "shell/FirstSetUp.h"
#include "model/JsonValue.h"
#include "shell/LeftMenuViewController.h"
#include "shell/RightMenuViewController.h"
#include "shell/RootViewController.h"
#include "core/TerminalOpenReport.h"
#include "shell/XmppStreamService.h"
#include "teaching/AudioViewController.h"

#include "platform/app/Application.h"
#include "platform/app/NotificationCenter.h"
#include "platform/app/Scheduler.h"
#include "platform/app/SharedInstance.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/UserDefaults.h"
#include "platform/kits/ShareKit.h"
#include "platform/media/AudioSession.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/Window.h"
#include "platform/xmpp/XmppStream.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <memory>
#include <mutex>

// The bundle's pictures, and the same pictures kept decoded, live in the app library; where
// that library is static nothing else pulls them in, so they are registered here.
static void initBundleResources()
{
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(predecoded);
}

AppDelegate &AppDelegate::shared()
{
    static platform::SharedInstance<AppDelegate> instance([] {
        initBundleResources();
        return platform::SharedInstance<AppDelegate>::adopt(new AppDelegate());
    });
    return instance.get();
}

AppDelegate::AppDelegate() : m_chat(std::make_unique<XmppStreamService>()) {}

// Releasing the delegate tears the chat stack down (the service does it when it goes).
AppDelegate::~AppDelegate()
{
    platform::PushKit::setDelegate(nullptr);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool AppDelegate::applicationDidFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    connectLifeCycle();
    // 1. Badge, sound and alert.
    platform::Application::sharedApplication().registerUserNotificationSettings(
        {QStringLiteral("badge"), QStringLiteral("sound"), QStringLiteral("alert")});
    // 2. The window: full screen, white, key and visible. (3: the default status bar.)
    platform::Window *w = window();
    w->makeKeyAndVisible();
    // 5. The drawer frame with the home menu (made before 4, whose monitor waits for its paint).
    loadMain();
    // 4. Reachability: its first report follows the start; the system's network information
    // is read after the home menu's first paint, which does not need it.
    platform::Reachability::loadSystemInformationAfterFirstFrame(w);
    platform::Reachability &reachability = platform::Reachability::sharedReachability();
    QObject::connect(&reachability, &platform::Reachability::reachabilityChanged, this, &AppDelegate::reachabilityChanged,
            Qt::UniqueConnection);
    reachability.startNotifier();
    // 6. The sharing kit and its connectors.
    registerShareKit();
    // 7. The push channel.
    setupPush(launchOptions);
    // 8. One location fix.
    startLocation();
    // 9-11. The chat stream.
    chatLaunchSteps();
    // 12. A launching notification, handled as if it had just arrived.
    const QVariant payload = launchOptions.value(launchOptionsRemoteNotificationKey());
    if (payload.typeId() == QMetaType::QVariantMap)
        didReceiveRemoteNotification(payload.toMap());
    // 13. WeChat.
    registerWeChat();
    platform::AlipaySDK::setGateway(ServerConfig::host(ServerConfig::Role::MainSite) + QStringLiteral("/alipay/pay"));
    return true;
}

void AppDelegate::connectLifeCycle()
{
    if (m_lifeCycleConnected)
        return;
    m_lifeCycleConnected = true;
    platform::Application &app = platform::Application::sharedApplication();
    QObject::connect(&app, &platform::Application::didBecomeActive, this, &AppDelegate::applicationDidBecomeActive);
    QObject::connect(&app, &platform::Application::didEnterBackground, this, &AppDelegate::applicationDidEnterBackground);
    QObject::connect(&app, &platform::Application::willEnterForeground, this, &AppDelegate::applicationWillEnterForeground);
    // Media keys arrive as key presses anywhere in the application.
    if (QCoreApplication *qapp = QCoreApplication::instance())
        qapp->installEventFilter(this);
}

void AppDelegate::loadMain()
{
    auto *left = new LeftMenuViewController;
    auto *right = new RightMenuViewController;
    auto *root = new RootViewController;
    auto *drawer = new platform::DrawerController(root, left, right);
    drawer->setMaximumLeftDrawerWidth(240);
    drawer->setMaximumRightDrawerWidth(200);
    drawer->setShowsShadow(true);
    drawer->setCloseDrawerGestureModeMask(platform::DrawerController::CloseAll);
    drawer->setOpenDrawerGestureModeMask(platform::DrawerController::OpenNone);
    m_drawerController = drawer;
    window()->setRootViewController(drawer);
}

void AppDelegate::registerShareKit()
{
    platform::ShareKit &kit = platform::ShareKit::shared();
    kit.registerApp(AppKeys::shareAppKey());
    kit.connectTencentWeibo(AppKeys::tencentWeiboAppKey(), AppKeys::tencentWeiboAppSecret(),
                            AppKeys::tencentWeiboRedirectUri());
    kit.connectQZone(AppKeys::qzoneAppId(), AppKeys::qzoneAppSecret());
    kit.connectQQ(AppKeys::qzoneAppId());
    kit.connectWeChat(AppKeys::weChatShareAppId());
}

void AppDelegate::chatLaunchSteps()
{
    // 9. The chat stack.
    setupXmppStream();
    // 10. The chat stores of another (or an unknown) account never survive a launch. The
    // folder is emptied through the stack's tear-down, wipe and rebuild, so no store is
    // deleted while it is open.
    const QVariant jidUser = platform::UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("kXmppMyJidUser"));
    const QVariant userName = platform::UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("OAuserName"));
    if (!jidUser.isValid() || !userName.isValid() || JsonValue::text(jidUser) != JsonValue::text(userName)) {
        disconnect();
        m_chat->resetChatStores();
    }
    // 11. A stored account connects.
    if (IsLogin())
        connect();
}

void AppDelegate::setupXmppStream() { m_chat->setupXmppStream(); }
void AppDelegate::clearXmppStream() { m_chat->clearXmppStream(); }
bool AppDelegate::connect() { return m_chat->connect(); }
void AppDelegate::disconnect() { m_chat->disconnect(); }
platform::XmppStream *AppDelegate::xmppStream() const { return m_chat->xmppStream(); }
platform::XmppRosterStorage *AppDelegate::xmppRosterStorage() const
{
    return m_chat->xmppRosterStorage();
}
platform::XmppMessageArchivingStorage *AppDelegate::xmppMessageArchivingCoreDataStorage() const
{
    return m_chat->xmppMessageArchivingCoreDataStorage();
}
XmppStreamService *AppDelegate::xmppStreamService() const { return m_chat.get(); }

platform::Window *AppDelegate::window() const { return platform::Application::sharedApplication().window(); }

platform::DrawerController *AppDelegate::drawerController() const { return m_drawerController; }

bool AppDelegate::logined() const
{
    return platform::UserDefaults::standardUserDefaults().contains(QStringLiteral("loginState")) && platform::UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("loginState"));
}

bool AppDelegate::IsLogin() const
{
    return platform::UserDefaults::standardUserDefaults().contains(QStringLiteral("OAuserName")) && platform::UserDefaults::standardUserDefaults().contains(QStringLiteral("OApassword"));
}

// ---- life cycle ----

void AppDelegate::applicationDidBecomeActive() { reBind(); }

void AppDelegate::applicationDidEnterBackground()
{
    platform::AudioSession &session = platform::AudioSession::sharedInstance();
    session.setActive(true);
    session.setCategory(QString::fromLatin1(platform::AudioSession::CategoryPlayback));
}

void AppDelegate::applicationWillEnterForeground()
{
    platform::Application::sharedApplication().setApplicationIconBadgeNumber(0);
}

void AppDelegate::reBind()
{
    // A stored account whose stream is not connected (also one still connecting) restarts.
    platform::XmppStream *stream = xmppStream();
    if (IsLogin() && !(stream && stream->isConnected())) {
        disconnect();
        connect();
    }
    if (platform::UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("isChange")) == QLatin1String("YES")) {
        platform::PushKit::bindChannel();
        stopLocation();
        startLocation();
        platform::UserDefaults::standardUserDefaults().setObject(QStringLiteral("NO"), QStringLiteral("isChange"));
        platform::UserDefaults::standardUserDefaults().synchronize();
    }
}

void AppDelegate::reachabilityChanged(platform::Reachability::Status status)
{
    if (status == platform::Reachability::ReachableViaWWAN || status == platform::Reachability::ReachableViaWiFi)
        reLocation();
    platform::UserDefaults::standardUserDefaults().setObject(QStringLiteral("YES"), QStringLiteral("isChange"));
    platform::UserDefaults::standardUserDefaults().synchronize();
}

// ---- push channel ----

void AppDelegate::setupPush(const QVariantMap &launchOptions)
{
    platform::Application::sharedApplication().registerUserNotificationSettings(
        {QStringLiteral("badge"), QStringLiteral("sound"), QStringLiteral("alert")});
    platform::PushKit::setServerHost(ServerConfig::host(ServerConfig::Role::Push));
    platform::PushKit::registerChannel(launchOptions, AppKeys::pushApiKey(), 1, false);
    platform::PushKit::setDelegate(this);
    // The device token's file is written once the first frame is on screen.
    platform::PushKit::saveDeviceTokenAfterFirstFrame(window());
    QObject::connect(&platform::PushKit::shared(), &platform::PushKit::remoteNotificationReceived, this,
            &AppDelegate::didReceiveRemoteNotification, Qt::UniqueConnection);
    const QVariant payload = launchOptions.value(launchOptionsRemoteNotificationKey());
    if (payload.typeId() == QMetaType::QVariantMap)
        platform::PushKit::handleNotification(payload.toMap());
    // Switched off in the right menu (a choice that outlives the run): the device stays
    // unregistered until the switch is turned on again.
    if (platform::UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("isoff")).isValid()) {
        platform::PushKit::unregisterForRemoteNotifications();
        return;
    }
    // The settings are registered: register for remote notifications.
    didRegisterUserNotificationSettings();
}

void AppDelegate::didRegisterUserNotificationSettings()
{
    QPointer<AppDelegate> self(this);
    platform::PushKit::registerForRemoteNotifications([self](const QByteArray &token) {
        if (self)
            self->didRegisterForRemoteNotificationsWithDeviceToken(token);
    });
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token)
{
    platform::PushKit::registerDeviceToken(token);
    platform::PushKit::bindChannel();
}

void AppDelegate::onMethod(const QString &method, const QVariantMap &response)
{
    if (method == QLatin1String("bind")) {
        if (JsonValue::intValue(response.value(QStringLiteral("error_code"))) != 0
            || !response.contains(QStringLiteral("error_code")))
            return;
        const QString userId = JsonValue::text(response.value(QStringLiteral("user_id")));
        const QString channelId = JsonValue::text(response.value(QStringLiteral("channel_id")));
        platform::UserDefaults::standardUserDefaults().setObject(userId, QStringLiteral("user_id"));
        platform::UserDefaults::standardUserDefaults().setObject(channelId, QStringLiteral("channel_id"));
        platform::UserDefaults::standardUserDefaults().synchronize();
        DeviceRegistration::registerDevice(userId, channelId);
    } else if (method == QLatin1String("list_tag")) {
        // Replace the device's tags with the current list, whatever they were.
        const QVariantList listed =
            response.value(QStringLiteral("response_params")).toMap().value(QStringLiteral("tags")).toList();
        if (!listed.isEmpty()) {
            QStringList names;
            for (const QVariant &tag : listed)
                names.append(JsonValue::text(tag.toMap().value(QStringLiteral("name"))));
            platform::PushKit::delTag(names);
        }
        platform::PushKit::setTag(AreaTags::current().value_or(QStringList()));
    }
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap &payload)
{
    const QVariant messageId = payload.value(QStringLiteral("messageId"));
    const bool broadcast = JsonValue::isSet(messageId)
        && JsonValue::text(payload.value(QStringLiteral("batch"))) == QLatin1String("1");
    if (broadcast) {
        auto *bless = new BlessViewController;
        bless->setMessageId(JsonValue::text(messageId));
        bless->setStateID(1);
        if (platform::ViewController *root = window()->rootViewController())
            root->presentViewController(bless, false);
        else
            delete bless;
        // The broadcast joins the archive now, as a location fix's fetch brings it: the history
        // and the menus' unread mark follow it without waiting for the next fix or a pull.
        KuaiBoStore::requestMessageWithBlock([](const std::optional<KuaiBoMessageList> &, KuaiBoFetchStatus) {
            platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("kuaibonoti"));
        });
    } else if (m_drawerController) {
        m_drawerController->setCenterViewController(new MainTabBarController, true);
    }
    playMusic();
    platform::PushKit::handleNotification(payload);
}

void AppDelegate::playMusic(const QString &name)
{
    const QString path = QStringLiteral(":/%1.wav").arg(name.isEmpty() ? QStringLiteral("notifysound") : name);
    if (QFile::exists(path))
        platform::SystemSound::playFile(path);
    else
        platform::SystemSound::playSystemSound(1002);
}

// ---- location and tags ----

std::optional<QStringList> AppDelegate::tags() const { return AreaTags::current(); }

void AppDelegate::setTags(const std::optional<QStringList> &tags) { AreaTags::setCurrent(tags); }

void AppDelegate::startLocation()
{
    BDManagerMent &bd = BDManagerMent::shareInstance();
    bd.starLocation();
    QPointer<AppDelegate> self(this);
    bd.setLocationResultBlock([self](const std::optional<platform::ReverseGeoCodeResult> &result) {
        if (self)
            self->locationResult(result);
    });
}

void AppDelegate::stopLocation() { BDManagerMent::shareInstance().stopLoaction(); }

void AppDelegate::reLocation()
{
    platform::PushKit::bindChannel();
    stopLocation();
    startLocation();
}

void AppDelegate::locationResult(const std::optional<platform::ReverseGeoCodeResult> &result)
{
    if (!result) {
        // No answer (or an answer with an error code): no tags, marker or report from
        // empty names.
        auto *alert = new platform::AlertView(QStringLiteral("定位失败"), QStringLiteral("当前网络不通畅，无法定位您的位置"),
                                              nullptr, QStringLiteral("取消"), {QStringLiteral("确定")});
        alert->show();
        return;
    }
    const QVariantMap report = TerminalOpenReport::params(qint64(quint64(platform::Scheduler::instance().nowMs())),
                                                          result->province, result->city, result->district);
    AreaTags::setLocated(AreaTagTriple::tags(result->province, result->city, result->district));
    platform::PushKit::listTags();
    KuaiBoStore::requestMessageWithBlock([](const std::optional<KuaiBoMessageList> &, KuaiBoFetchStatus) {
        platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("kuaibonoti"));
    });
    FirstSetUp::runOnce(report);
}

// ---- open-URL hand-back, WeChat ----

void AppDelegate::registerWeChat()
{
    platform::WXApi::registerApp(AppKeys::weChatPayAppId(), AppKeys::weChatPayDescription());
    // The stand-in WeChat client pays at the main site's gateway and comes back through the
    // application's open-URL path, as the real client reopens the application.
    platform::WXApi::setPayGateway(ServerConfig::host(ServerConfig::Role::MainSite) + QStringLiteral("/wxpay/pay"));
    platform::WXApi::setOpenURLHandler([this](const QUrl &url) { handleOpenURL(url); });
}

bool AppDelegate::handleOpenURL(const QUrl &url) { return platform::WXApi::handleOpenURL(url, this); }

void AppDelegate::onResp(const platform::BaseResp &resp)
{
    if (resp.type != platform::BaseResp::kPayResp)
        return;
    auto *alert = new platform::AlertView(QStringLiteral("支付结果"),
                                          resp.errCode == 0 ? QStringLiteral("支付成功") : QStringLiteral("支付失败"),
                                          nullptr, QStringLiteral("确定"), {});
    alert->show();
}

// ---- remote controls ----

void AppDelegate::remoteControlReceivedWithEvent(int type, int subtype)
{
    if (type != EventTypeRemoteControl)
        return;
    switch (subtype) {
    case RemoteControlPlay:
        AudioViewController::shareAudioViewPlayer()->play();
        break;
    case RemoteControlPause:
        AudioViewController::shareAudioViewPlayer()->pause();
        break;
    case RemoteControlTogglePlayPause: {
        // A toggle: pause what plays, play what is paused.
        AudioViewController *player = AudioViewController::shareAudioViewPlayer();
        if (player->isPlaying())
            player->pause();
        else
            player->play();
        break;
    }
    case RemoteControlNextTrack:
        AudioViewController::shareAudioViewPlayer()->next();
        break;
    case RemoteControlPreviousTrack:
        AudioViewController::shareAudioViewPlayer()->previous();
        break;
    default:
        break;
    }
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        int subtype = 0;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_MediaPlay: subtype = RemoteControlPlay; break;
        case Qt::Key_MediaPause: subtype = RemoteControlPause; break;
        case Qt::Key_MediaTogglePlayPause: subtype = RemoteControlTogglePlayPause; break;
        case Qt::Key_MediaNext: subtype = RemoteControlNextTrack; break;
        case Qt::Key_MediaPrevious: subtype = RemoteControlPreviousTrack; break;
        case Qt::Key_MediaStop: subtype = RemoteControlStop; break;
        default: break;
        }
        if (subtype) {
            remoteControlReceivedWithEvent(EventTypeRemoteControl, subtype);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
