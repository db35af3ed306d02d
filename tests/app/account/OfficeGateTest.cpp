/*
 * Drives the office gate through the launched application against a development server and checks
 * what the person sees and what stays stored. SetUp launches the application and finds the home
 * menu; loggedInAs() then writes an account and openOffice() runs the gate until its overlay is
 * gone, after which the tests read the presented screen, the overlay texts, the recorded requests
 * and OAUserDic. Entering the office destroys the home menu, so a test that goes on from there has
 * to fetch a new one first.
 */
#include "account/AddOrganizationViewController.h"
#include "account/LoginReply.h"
#include "account/LoginViewController.h"
#include "account/OAAcountTool.h"
#include "account/OfficeGate.h"
#include "account/SignAgreementViewController.h"
#include "office/MainTabBarController.h"
#include "platform/app/Scheduler.h"
#include "platform/app/UserDefaults.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/RootViewController.h"
#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include <QFile>
#include <QJsonDocument>

#include "devserver/services/AccountEndpoints.h"

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

namespace AccountEndpoints = devserver::AccountEndpoints;

const QString kGateLogin = AccountEndpoints::kOaLogin;

// The launched application with its home menu as the drawer's centre; the office row runs
// the gate with the menu as the presenting screen.
class OfficeGateTest : public testsupport::AppServerFixture {
protected:
    void SetUp() override
    {
        AppServerFixture::SetUp();
        // Comes before the launch, and the failures test relies on it: it casts the scheduler
        // instance to ManualScheduler to move time on by hand.
        useManualScheduler();
        AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
        ScreenDriver::settle();
        menu = qobject_cast<RootViewController *>(AppDelegate::shared().drawerController()->centerViewController());
        ASSERT_NE(menu, nullptr);
        // A first launch asks for the location; the person closes that screen first.
        if (menu->presentedViewController()) {
            menu->dismissViewControllerAnimated(false);
            ScreenDriver::settle();
        }
        ASSERT_EQ(menu->presentedViewController(), nullptr);
    }
    platform::UserDefaults &defaults() { return platform::UserDefaults::standardUserDefaults(); }
    // The stored account of a demo user, as a login leaves it (protocolState as given).
    void loggedInAs(const QString &name, const QString &storedProtocol)
    {
        // The marker is a key the server's reply does not have. If it is still "old" after a run,
        // the stored record was left alone; if it is gone, the whole record was replaced and not
        // merged.
        LoginReply::store({{"loginState", 1}, {"userCode", "stored"}, {"protocolState", storedProtocol},
                           {"marker", "old"}});
        defaults().setObject(name, "OAuserName");
        defaults().setObject(QString("123456"), "OApassword");
    }
    // Runs the gate once and returns when its overlay has gone. The ASSERT in here ends this
    // helper and not the calling test, so after a time-out the test body still goes on to its own
    // checks.
    void openOffice()
    {
        // Requests counted after this call belong to this opening alone, which is what lets the
        // tests expect exactly one.
        server().clearRequests();
        OfficeGate::openOffice(menu);
        EXPECT_NE(menu->hud(), nullptr); // the overlay while the request is out
        // Entering the office releases the home menu with the old centre.
        ASSERT_TRUE(waitFor([&] { return !menu || menu->hud() == nullptr; }));
        ScreenDriver::settle();
    }
    // Class name of the screen on show in the presented navigation stack, or an empty string when
    // nothing is presented. It dereferences menu, so it must not be called once the office has
    // been entered.
    QString presentedClass()
    {
        auto *nav = menu->presentedViewController();
        auto *top = nav ? ScreenDriver::visibleScreenIn(nav) : nullptr;
        return top ? top->metaObject()->className() : QString();
    }
    // A QPointer because the menu can be destroyed during openOffice(): it then turns null, which
    // ends the wait there and is itself checked by the member test.
    QPointer<RootViewController> menu;
};

TEST_F(OfficeGateTest, LoggedOutPresentsTheLoginScreenAndSendsNothing)
{
    ScreenDriver::tapRow(menu->tableView(), {8, 0});
    ScreenDriver::settle();
    EXPECT_EQ(presentedClass(), "LoginViewController");
    // Gives a stray request time to reach the server; without the pause a count of zero would
    // prove little.
    testsupport::settle(100);
    EXPECT_EQ(server().requests(QString("oa"), kGateLogin).size(), 0);
}

TEST_F(OfficeGateTest, DemoUsersReachReviewJoinAgreementAndTheOffice)
{
    loggedInAs("pending01", "0");
    openOffice();
    EXPECT_TRUE(ScreenDriver::overlayTexts(menu->view()).contains("正在审核中..."));
    EXPECT_EQ(menu->presentedViewController(), nullptr);
    const auto sent = server().requests(QString("oa"), kGateLogin);
    ASSERT_EQ(sent.size(), 1);
    // The name and password come from OAuserName and OApassword in the defaults, not from the
    // stored record, whose userCode is "stored".
    EXPECT_EQ(sent[0].form, (QVariantMap{{"userName", "pending01"}, {"password", "123456"}}));
    // The gate stores nothing for these outcomes.
    EXPECT_EQ(defaults().dictionaryForKey("OAUserDic").value("marker"), "old");

    loggedInAs("join01", "0");
    openOffice();
    EXPECT_EQ(presentedClass(), "AddOrganizationViewController");
    // The agreement screen below is also presented from the menu, so the join screen has to go
    // first or presentedClass() could still report it.
    menu->dismissViewControllerAnimated(false);
    ScreenDriver::settle();

    loggedInAs("sign01", "0");
    openOffice();
    EXPECT_EQ(presentedClass(), "SignAgreementViewController");
    EXPECT_EQ(defaults().dictionaryForKey("OAUserDic").value("marker"), "old");
}

TEST_F(OfficeGateTest, MemberEntersTheOfficeAndTheReplyIsReplacedOnlyWhenNewlySigned)
{
    // Stored "1" and a reply of "1" is the case where the member enters and the record stays as it
    // is.
    loggedInAs("member01", "1");
    openOffice();
    EXPECT_TRUE(menu.isNull()); // the home menu goes with the first centre swap
    EXPECT_TRUE(qobject_cast<MainTabBarController *>(AppDelegate::shared().drawerController()->centerViewController()));
    EXPECT_EQ(defaults().dictionaryForKey("OAUserDic").value("marker"), "old");

    // Stored "0" (signed since): the fresh reply replaces the stored one.
    AppDelegate::shared().loadMain();
    ScreenDriver::settle();
    menu = qobject_cast<RootViewController *>(AppDelegate::shared().drawerController()->centerViewController());
    ASSERT_NE(menu, nullptr);
    if (menu->presentedViewController())
        menu->dismissViewControllerAnimated(false);
    // Writes the marker and userCode "stored" afresh, now with protocolState "0". After the run
    // the marker must be gone, userCode must read "U0004" and protocolState "1", all three from
    // the reply.
    loggedInAs("member01", "0");
    openOffice();
    EXPECT_TRUE(qobject_cast<MainTabBarController *>(AppDelegate::shared().drawerController()->centerViewController()));
    const QVariantMap stored = defaults().dictionaryForKey("OAUserDic");
    EXPECT_FALSE(stored.contains("marker"));
    EXPECT_EQ(stored.value("userCode"), "U0004");
    EXPECT_EQ(stored.value("protocolState"), "1");
}

TEST_F(OfficeGateTest, FailuresShowTheirMessageAndChangeNothing)
{
    struct Case {
        const char *name;
        Reply reply;
        QString toast; // null: nothing shown
    };
    const Case cases[] = {
        {"dropped", Reply::drop(), "请求超时"},
        {"a list", Reply::json(QVariantList{}), "请求超时"},
        {"refused with a message", Reply::json(QVariantMap{{"loginState", 0}, {"errMsg", "账号已停用"}}), "账号已停用"},
        {"an unknown join state", Reply::json(QVariantMap{{"loginState", 1}, {"joinOrgState", 3}, {"protocolState", "2"}}),
         QString()},
        {"an unknown login state", Reply::json(QVariantMap{{"loginState", 5}}), QString()},
    };
    // Stored once, ahead of the loop: the marker has to survive all the cases in a row, so a write
    // by an earlier case would also be noticed in the later ones.
    loggedInAs("member01", "0");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply("oa", "POST", kGateLogin, c.reply);
        openOffice();
        // The overlay is already gone here; the pause lets a late message appear, which matters
        // most for the cases that expect none.
        testsupport::settle(50);
        const QStringList shown = ScreenDriver::overlayTexts(menu->view());
        // A null QString means that no overlay text at all may be visible; an expected message may
        // stand among others.
        if (c.toast.isNull())
            EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();
        else
            EXPECT_TRUE(shown.contains(c.toast)) << shown.join("|").toStdString();
        EXPECT_EQ(menu->presentedViewController(), nullptr);
        EXPECT_EQ(AppDelegate::shared().drawerController()->centerViewController(), menu);
        EXPECT_EQ(defaults().dictionaryForKey("OAUserDic").value("marker"), "old");
        // Moves the manual clock on so that this case's message has expired before the next one
        // looks. The unknown join state follows a case with a message and expects an empty screen.
        static_cast<platform::ManualScheduler &>(platform::Scheduler::instance()).advance(2000);
    }
}

TEST_F(OfficeGateTest, WithoutAStoredNameTheRequestCarriesNoParameters)
{
    loggedInAs("member01", "1");
    // The password stays stored, yet the form must come out empty: without a name the password is
    // not sent alone.
    defaults().removeObjectForKey("OAuserName");
    openOffice();
    const auto sent = server().requests(QString("oa"), kGateLogin);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].form.isEmpty());
    // The server refuses the empty login; its message is shown.
    EXPECT_TRUE(ScreenDriver::overlayTexts(menu->view()).contains("用户名或密码错误"));
}

// Through the window: each of the office's tabs carries the left-menu button, and a tap on
// it opens the left menu, the way out of the office.
TEST_F(OfficeGateTest, EveryOfficeTabHasTheLeftMenuButtonAsAWayOut)
{
    loggedInAs("member01", "1");
    openOffice();
    platform::DrawerController *drawer = AppDelegate::shared().drawerController();
    auto *office = qobject_cast<MainTabBarController *>(drawer->centerViewController());
    ASSERT_NE(office, nullptr);
    ScreenDriver::activateWindow();
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        // The tab buttons are named tabbarItem0 to tabbarItem2, and the index in the name must
        // match selectedIndex() after the click.
        ScreenDriver::click(ScreenDriver::findByName(QString("tabbarItem%1").arg(tab), office->view()));
        ASSERT_EQ(office->selectedIndex(), tab);
        platform::ViewController *screen = ScreenDriver::visibleScreenIn(office);
        ASSERT_NE(screen, nullptr);
        // Searched from the visible screen's own navigation view, because the other tabs carry a
        // button of the same name.
        QWidget *button = ScreenDriver::findByName("leftDrawerButton", screen->navigationController()->view());
        ASSERT_NE(button, nullptr);
        ScreenDriver::click(button);
        ASSERT_TRUE(testsupport::waitFor([&] { return drawer->openSide() == platform::DrawerController::Side::Left; }));
        // Closed without animation before the next tab: a drawer still open on the left would
        // satisfy the next wait without its button having worked.
        drawer->closeDrawerAnimated(false);
        ScreenDriver::settle();
    }
}

} // namespace
