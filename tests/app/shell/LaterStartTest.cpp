// A later start on the home of a running copy, as a person types `anlan --open NAME` twice: the
// built application, in a process of its own, hands its arguments over the running copy's
// socket; the running copy here is this test's launched application.
#include "books/BookDetailViewController.h"
#include "news/AreasViewController.h"
#include "payment/PayViewController.h"
#include "shell/AppDelegate.h"
#include "shell/BuyPromptDemoViewController.h"
#include "shell/LaunchOptions.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include "platform/app/ApplicationHome.h"
#include "platform/app/SingleInstance.h"
#include "platform/app/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <QProcess>
#include <functional>

namespace {

using testsupport::ScreenDriver;
using testsupport::waitFor;

class LaterStartTest : public testsupport::AppServerFixture {
protected:
    void SetUp() override
    {
        testsupport::AppServerFixture::SetUp();
        // A returning user: a first start presents the location screen over the home.
        platform::UserDefaults::standardUserDefaults().setObject(QStringLiteral("YES"), QStringLiteral("firstInstall"));
        ASSERT_TRUE(AppDelegate::shared().applicationDidFinishLaunchingWithOptions({}));
        ScreenDriver::settle();
        instance = std::make_unique<platform::SingleInstance>(platform::ApplicationHome::path());
        ASSERT_EQ(instance->start({}, 5000), platform::SingleInstance::Start::First);
        // What the running application does with a later start's arguments.
        QObject::connect(instance.get(), &platform::SingleInstance::argumentsHandedOver,
                         [this](const QStringList &handed) { said << LaunchOptions::takeLaterStart(handed); });
    }
    void TearDown() override
    {
        instance.reset();
        testsupport::AppServerFixture::TearDown();
    }

    // The built application started on this home; true once it has handed its arguments over,
    // ended with status 0 and the running copy has said what it did.
    bool laterStart(const QStringList &arguments)
    {
        const qsizetype before = said.size();
        QProcess later;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ANLAN_HOME", platform::ApplicationHome::path());
        later.setProcessEnvironment(env);
        later.setProcessChannelMode(QProcess::MergedChannels);
        later.start(QStringLiteral(ANLAN_APP_PATH), QStringList{"--offscreen"} + arguments);
        // The hand-over is served by this process's event loop: wait while it runs.
        const bool ended = waitFor([&] { return later.state() == QProcess::NotRunning; }, testsupport::waitLimitMs() * 2);
        const QByteArray out = later.readAll();
        EXPECT_TRUE(ended) << out.toStdString();
        EXPECT_TRUE(later.exitStatus() == QProcess::NormalExit && later.exitCode() == 0) << out.toStdString();
        return ended && waitFor([&] { return said.size() > before; });
    }

    static void atRest()
    {
        EXPECT_TRUE(waitFor([] { return platform::Animation::running() == 0; }));
        ScreenDriver::settle();
    }

    template <class T>
    static T *waitForScreen()
    {
        waitFor([] { return dynamic_cast<T *>(ScreenDriver::visibleScreen()) != nullptr; });
        atRest();
        return dynamic_cast<T *>(ScreenDriver::visibleScreen());
    }

    std::unique_ptr<platform::SingleInstance> instance;
    QStringList said;
};

// With 充值 open (itself handed over), each name a later start hands over opens its screen on
// top; its way back, clicked, shows 充值 again; an area's news becomes the centre with nothing
// left over it.
TEST_F(LaterStartTest, EveryNameHandedOverOpensOnTopOfWhatIsShown)
{
    ScreenDriver::activateWindow();
    ASSERT_TRUE(laterStart({"--open", "recharge"}));
    EXPECT_EQ(said.last(), "opened recharge");
    ASSERT_NE(waitForScreen<PayViewController>(), nullptr);

    const auto barButton = [](platform::ViewController *screen) -> QWidget * {
        return screen->navigationItem()->leftBarButtonItem() ? screen->navigationItem()->leftBarButtonItem()->button()
                                                             : nullptr;
    };
    const struct {
        const char *name;
        std::function<bool(platform::ViewController *)> isIt;
        std::function<QWidget *(platform::ViewController *)> wayBack;
    } cases[] = {
        {"levels", [](platform::ViewController *s) { return s->title() == "会员等级"; }, barButton},
        {"statement", [](platform::ViewController *s) { return s->title() == "交易明细"; }, barButton},
        {"buy-prompt", [](platform::ViewController *s) { return dynamic_cast<BuyPromptDemoViewController *>(s) != nullptr; },
         [](platform::ViewController *s) -> QWidget * {
             auto *caller = dynamic_cast<BuyPromptDemoViewController *>(s);
             return caller && caller->prompt() ? ScreenDriver::findByName("cancelButton", caller->prompt()) : nullptr;
         }},
        {"book-detail", [](platform::ViewController *s) { return dynamic_cast<BookDetailViewController *>(s) != nullptr; },
         [](platform::ViewController *s) -> QWidget * {
             auto *detail = dynamic_cast<BookDetailViewController *>(s);
             return detail ? detail->leftButton() : nullptr;
         }},
        {"recharge", [](platform::ViewController *s) {
             // A second 充值 over the first.
             if (!dynamic_cast<PayViewController *>(s) || !s->navigationController())
                 return false;
             auto *under = qobject_cast<platform::NavigationController *>(s->navigationController()->presentingViewController());
             return under && dynamic_cast<PayViewController *>(under->topViewController()) != nullptr;
         },
         barButton},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(laterStart({"--open", c.name}));
        EXPECT_EQ(said.last(), QStringLiteral("opened ") + c.name);
        ASSERT_TRUE(waitFor([&] { return c.isIt(ScreenDriver::visibleScreen()); }))
            << "not shown; on top: " << ScreenDriver::visibleScreen()->metaObject()->className();
        atRest();
        QWidget *back = c.wayBack(ScreenDriver::visibleScreen());
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(waitFor([back] { return back->isVisible(); }));
        ScreenDriver::click(back);
        atRest();
        ASSERT_TRUE(waitFor([] {
            auto *pay = dynamic_cast<PayViewController *>(ScreenDriver::visibleScreen());
            return pay && !pay->navigationController()->presentedViewController();
        })) << "充值 is not shown again; on top: " << ScreenDriver::visibleScreen()->metaObject()->className();
    }

    ASSERT_TRUE(laterStart({"--open", "news-areas"}));
    EXPECT_EQ(said.last(), "opened news-areas");
    EXPECT_NE(waitForScreen<AreasViewController>(), nullptr)
        << "on top: " << ScreenDriver::visibleScreen()->metaObject()->className();
    EXPECT_EQ(AppDelegate::shared().drawerController()->deepestPresentedViewController(), nullptr);
}

} // namespace
