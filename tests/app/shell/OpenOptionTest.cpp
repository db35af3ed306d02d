#include "shell/OpenOption.h"

#include "books/BookDetailViewController.h"
#include "payment/BookOrderViewController.h"
#include "payment/BuyTipsAlertView.h"
#include "payment/DonateViewController.h"
#include "payment/LevelListViewController.h"
#include "payment/PayViewController.h"
#include "payment/TransformDetailViewController.h"
#include "shell/AppDelegate.h"
#include "shell/LaunchOptions.h"
#include "news/AreasViewController.h"
#include "shell/BuyPromptDemoViewController.h"
#include "shell/RootViewController.h"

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
#include "platform/ui/Window.h"

#include <QProcess>
#include <QPushButton>

#include <functional>

namespace {

using testsupport::ScreenDriver;

class OpenOptionTest : public testsupport::AppServerFixture {
protected:
    // A returning user: on a first start the home presents the location screen after its
    // first frame, and nothing can be presented over the home while it is there.
    void SetUp() override
    {
        testsupport::AppServerFixture::SetUp();
        platform::UserDefaults::standardUserDefaults().setObject(QStringLiteral("YES"), QStringLiteral("firstInstall"));
    }

    // A screen slides in and out: pressed or counted once the slide has come to rest.
    static void atRest()
    {
        EXPECT_TRUE(testsupport::waitFor([] { return platform::Animation::running() == 0; }));
        ScreenDriver::settle();
    }

    template <class T>
    static T *waitForScreen()
    {
        testsupport::waitFor([] { return dynamic_cast<T *>(ScreenDriver::visibleScreen()) != nullptr; });
        return dynamic_cast<T *>(ScreenDriver::visibleScreen());
    }
    // The back button of a screen opened in its own stack (the bar's, unless the screen
    // draws its own) closes the stack.
    static void closeWithBackButton(platform::ViewController *screen, QWidget *ownButton = nullptr)
    {
        QPointer<platform::ViewController> stack(screen->navigationController());
        QPointer<platform::ViewController> guarded(screen);
        ScreenDriver::tap(ownButton ? ownButton : screen->navigationItem()->leftBarButtonItem()->button());
        ScreenDriver::settle();
        EXPECT_TRUE(testsupport::waitFor([&] { return stack.isNull() && guarded.isNull(); }));
    }
};

TEST_F(OpenOptionTest, EachNameOpensItsScreenOverTheLaunchedApplication)
{
    ASSERT_TRUE(AppDelegate::shared().applicationDidFinishLaunchingWithOptions({}));
    ScreenDriver::settle();
    EXPECT_FALSE(OpenOption::open("nowhere"));

    ASSERT_TRUE(OpenOption::open("recharge"));
    ASSERT_TRUE(testsupport::waitFor([] { return dynamic_cast<PayViewController *>(ScreenDriver::visibleScreen()); }));
    auto *pay = dynamic_cast<PayViewController *>(ScreenDriver::visibleScreen());
    ASSERT_TRUE(testsupport::waitFor([pay] { return pay->integralTableView()->isVisible(); }));
    pay->backAction();
    atRest();

    ASSERT_TRUE(OpenOption::open("donation"));
    ASSERT_TRUE(testsupport::waitFor([] { return dynamic_cast<DonateViewController *>(ScreenDriver::visibleScreen()); }));
    EXPECT_TRUE(ScreenDriver::isShowing("我要捐款"));
}

TEST_F(OpenOptionTest, ThePointsScreensAndTheBookOrderOpenInTheirOwnClosableStacks)
{
    ASSERT_TRUE(AppDelegate::shared().applicationDidFinishLaunchingWithOptions({}));
    ScreenDriver::settle();

    ASSERT_TRUE(OpenOption::open("levels"));
    auto *levels = waitForScreen<LevelListViewController>();
    ASSERT_NE(levels, nullptr);
    ASSERT_TRUE(testsupport::waitFor([levels] { return levels->tableView()->numberOfRowsInSection(0) == 4; }));
    // The screen as its callers make it: no bar button of its own, 充值 nowhere on show.
    EXPECT_EQ(levels->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_FALSE(ScreenDriver::isShowing("充值"));
    closeWithBackButton(levels);

    ASSERT_TRUE(OpenOption::open("statement"));
    auto *statement = waitForScreen<TransformDetailViewController>();
    ASSERT_NE(statement, nullptr);
    EXPECT_EQ(statement->title(), "交易明细");
    closeWithBackButton(statement);

    ASSERT_TRUE(OpenOption::open("book-detail"));
    auto *detail = waitForScreen<BookDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(detail->bookModel()->commodityCodeString().isEmpty());
    EXPECT_EQ(detail->presentPriceLabel()->text(), "29.9");
    ScreenDriver::tap(detail->buyButton());
    ScreenDriver::settle();
    auto *order = waitForScreen<BookOrderViewController>();
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->navigationController(), detail->navigationController());
    EXPECT_EQ(order->priceText(), "29.9");
    order->navigationController()->popViewControllerAnimated(false);
    ScreenDriver::settle();
    closeWithBackButton(detail, detail->leftButton()); // the detail hides the bar and draws its own

    // The prompt over its demo caller: buy brings the recharge over it and leaves the prompt;
    // cancel removes the prompt and closes.
    ASSERT_TRUE(OpenOption::open("buy-prompt"));
    auto *caller = waitForScreen<BuyPromptDemoViewController>();
    ASSERT_NE(caller, nullptr);
    QPointer<BuyTipsAlertView> prompt(caller->prompt());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->costScore()->text(), "20");
    EXPECT_TRUE(testsupport::waitFor([&] { return prompt->ownScore()->text() == "0"; }))
        << "nobody logged in owns nothing; shown: " << prompt->ownScore()->text().toStdString();
    ScreenDriver::tap(ScreenDriver::findByName("buyButton", prompt));
    ScreenDriver::settle();
    auto *pay = waitForScreen<PayViewController>();
    ASSERT_NE(pay, nullptr);
    EXPECT_TRUE(prompt);
    pay->backAction();
    ScreenDriver::settle();
    ASSERT_TRUE(testsupport::waitFor([caller] { return ScreenDriver::visibleScreen() == caller; }));
    ASSERT_TRUE(prompt);
    QPointer<BuyPromptDemoViewController> guarded(caller);
    ScreenDriver::tap(ScreenDriver::findByName("cancelButton", prompt));
    ScreenDriver::settle();
    EXPECT_TRUE(testsupport::waitFor([&] { return prompt.isNull() && guarded.isNull(); }));
}

// 我的积分 on the prompt is the balance of the account logged in, as its profile shows it.
TEST_F(OpenOptionTest, TheBuyPromptShowsThePointsOfTheAccountLoggedIn)
{
    ASSERT_TRUE(AppDelegate::shared().applicationDidFinishLaunchingWithOptions({}));
    ScreenDriver::settle();
    const struct {
        const char *userCode;
        const char *points; // the demo data's balance
    } cases[] = {{"U0004", "300"}, {"U0005", "0"}, {"U0003", "29"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.userCode);
        auto &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setObject(QVariantMap{{"userCode", c.userCode}}, QStringLiteral("OAUserDic"));
        defaults.setBool(true, QStringLiteral("loginState"));
        ASSERT_TRUE(OpenOption::open("buy-prompt"));
        auto *caller = waitForScreen<BuyPromptDemoViewController>();
        ASSERT_NE(caller, nullptr);
        QPointer<BuyTipsAlertView> prompt(caller->prompt());
        ASSERT_TRUE(prompt);
        EXPECT_TRUE(testsupport::waitFor([&] { return prompt->ownScore()->text() == QLatin1String(c.points); }))
            << "shown: " << prompt->ownScore()->text().toStdString();
        QPointer<BuyPromptDemoViewController> guarded(caller);
        ScreenDriver::tap(ScreenDriver::findByName("cancelButton", prompt));
        ASSERT_TRUE(testsupport::waitFor([&] { return guarded.isNull(); }));
        atRest();
    }
}

// Every screen opened by name sits over the home: its way back, pressed with the mouse,
// shows the home again (the donation's menu button opened the left menu instead).
TEST_F(OpenOptionTest, TheWayBackOfAScreenOpenedByNameReturnsToTheHome)
{
    ASSERT_TRUE(AppDelegate::shared().applicationDidFinishLaunchingWithOptions({}));
    ScreenDriver::settle();
    ASSERT_TRUE(testsupport::waitFor([] { return dynamic_cast<RootViewController *>(ScreenDriver::visibleScreen()); }));
    ScreenDriver::activateWindow();
    const auto barButton = [](platform::ViewController *screen) -> QWidget * {
        return screen->navigationItem()->leftBarButtonItem() ? screen->navigationItem()->leftBarButtonItem()->button()
                                                             : nullptr;
    };
    const struct {
        const char *name;
        std::function<QWidget *(platform::ViewController *)> wayBack;
    } cases[] = {
        {"recharge", barButton},
        {"donation", [](platform::ViewController *s) { return ScreenDriver::findByName("menuButton", s->view()); }},
        {"BubbleDemo", barButton},
        {"levels", barButton},
        {"statement", barButton},
        {"book-detail",
         [](platform::ViewController *s) -> QWidget * {
             auto *detail = dynamic_cast<BookDetailViewController *>(s);
             return detail ? detail->leftButton() : nullptr;
         }},
        {"buy-prompt",
         [](platform::ViewController *s) -> QWidget * {
             auto *caller = dynamic_cast<BuyPromptDemoViewController *>(s);
             return caller && caller->prompt() ? ScreenDriver::findByName("cancelButton", caller->prompt()) : nullptr;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenOption::open(c.name));
        ASSERT_TRUE(testsupport::waitFor([] { return !dynamic_cast<RootViewController *>(ScreenDriver::visibleScreen()); }));
        atRest();
        platform::ViewController *screen = ScreenDriver::visibleScreen();
        QWidget *back = c.wayBack(screen);
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(testsupport::waitFor([back] { return back->isVisible(); }));
        ScreenDriver::click(back);
        atRest();
        EXPECT_TRUE(testsupport::waitFor([] { return dynamic_cast<RootViewController *>(ScreenDriver::visibleScreen()); }))
            << "the home is not shown";
        EXPECT_EQ(AppDelegate::shared().drawerController()->openSide(), platform::DrawerController::Side::None) << "a side menu opened";
        // Whatever is left over goes before the next case.
        if (platform::ViewController *top = ScreenDriver::window()->topPresentedViewController();
            top && top->presentingViewController())
            top->dismissViewControllerAnimated(false);
        AppDelegate::shared().drawerController()->closeDrawerAnimated(false);
        ScreenDriver::settle();
    }
}

} // namespace

// A later start on the home of a running copy, as a person types `anlan --open NAME` twice: the
// built application, in a process of its own, hands its arguments over the running copy's
// socket; the running copy here is this test's launched application.
namespace {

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
