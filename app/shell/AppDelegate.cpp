#include "shell/AppDelegate.h"

#include "shell/LeftMenuViewController.h"
#include "shell/RightMenuViewController.h"
#include "shell/RootViewController.h"
#include "shell/XmppStreamService.h"

#include "platform/app/Application.h"
#include "platform/app/SharedInstances.h"
#include "platform/app/UserDefaults.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/Window.h"

#include <memory>
#include <mutex>

// The bundle's pictures live in the static app library; make sure they are registered.
static void initBundleResources() { Q_INIT_RESOURCE(resources); }

namespace {
std::unique_ptr<AppDelegate> &slot()
{
    static std::unique_ptr<AppDelegate> s;
    return s;
}
} // namespace

AppDelegate::AppDelegate() : m_chat(std::make_unique<XmppStreamService>()) {}

// Releasing the delegate tears the chat stack down (the service does it when it goes).
AppDelegate::~AppDelegate() = default;

AppDelegate &AppDelegate::shared()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        initBundleResources();
        platform::SharedInstances::registerReset([] { slot().reset(); });
    });
    if (!slot())
        slot().reset(new AppDelegate());
    return *slot();
}

bool AppDelegate::applicationDidFinishLaunchingWithOptions(const QVariantMap &)
{
    // The window: full screen, white, key and visible.
    platform::Window *w = window();
    w->makeKeyAndVisible();
    loadMain();
    return true;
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

platform::Window *AppDelegate::window() const { return platform::Application::sharedApplication().window(); }

platform::DrawerController *AppDelegate::drawerController() const { return m_drawerController; }

bool AppDelegate::logined() const
{
    const auto &defaults = platform::UserDefaults::standardUserDefaults();
    return defaults.contains(QStringLiteral("loginState")) && defaults.boolForKey(QStringLiteral("loginState"));
}

bool AppDelegate::IsLogin() const
{
    const auto &defaults = platform::UserDefaults::standardUserDefaults();
    return defaults.contains(QStringLiteral("OAuserName")) && defaults.contains(QStringLiteral("OApassword"));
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
