/*
 * Drives the recharge screen from its package list to the result alert. Opening the screen loads
 * the user's level and the packages; a tap on a package creates an order, hands it to WeChat and
 * ends in an alert. The tests break this chain at one link at a time (packages, order, gateway,
 * login, WeChat itself) and check what the user sees as well as which requests went out. Balance
 * and statement are fetched from the server afterwards, so points are checked where they are
 * booked.
 */
#include "PaymentScreenTest.h"

#include "account/LoginViewController.h"
#include "core/WebViewViewController.h"
#include "payment/PayViewController.h"

#include <QLabel>

namespace {

namespace PayEndpoints = devserver::PayEndpoints;
using testsupport::ScreenDriver;

class PayViewControllerTest : public PaymentScreenTest {
protected:
    // Waits for the table, which stays hidden until packages have arrived. Use it only where the
    // reply holds packages; with an empty or failed reply the wait ends in a failure.
    PayViewController *openWithPackages()
    {
        auto *screen = presentScreen(new PayViewController);
        EXPECT_TRUE(testsupport::waitFor([screen] { return screen->integralTableView()->isVisible(); }));
        ScreenDriver::settle();
        return screen;
    }
    static QString rowText(PayViewController *screen, int row)
    {
        auto *cell = screen->integralTableView()->cellForRowAtIndexPath({0, row});
        return cell ? cell->textLabel()->text() : QString("(no cell)");
    }
};

TEST_F(PayViewControllerTest, ListsThePackagesWithTheirExactRowTexts)
{
    auto *screen = openWithPackages();
    EXPECT_EQ(screen->title(), "充值");
    ASSERT_EQ(screen->integralTableView()->numberOfRowsInSection(0), 4);
    // The spaces count, the trailing one included.
    EXPECT_EQ(rowText(screen, 0), "100积分  ---  ￥10 ");
    EXPECT_EQ(rowText(screen, 1), "99积分  ---  ￥9.9 ");
    EXPECT_EQ(requestsTo(PayEndpoints::kUserLevelRole, PayEndpoints::kUserLevel).size(), 1);
    EXPECT_EQ(requestsTo(PayEndpoints::kPackagesRole, PayEndpoints::kPackages).size(), 1);
}

// Presents the screen itself instead of using openWithPackages, because in three of the four cases
// the table must stay hidden.
TEST_F(PayViewControllerTest, PackageRepliesOfEveryShapeLeaveAUsableScreen)
{
    struct Case {
        const char *name;
        devserver::Reply reply;
        int rows; // -1: the table stays hidden
        const char *toast;
    };
    // An empty array and a dropped connection pass silently; only the object in place of the array
    // brings a toast. In the last case the texts "10" and "100" show like numbers, 7 is skipped,
    // and the entry without an amount keeps its row with nothing after the currency sign.
    const QList<Case> cases{
        {"empty array", devserver::Reply::json(QVariantList{}), -1, nullptr},
        {"an object where the array belongs", devserver::Reply::json(QVariantMap{{"rows", QVariantList{}}}), -1, "积分套餐读取失败"},
        {"the server is down", devserver::Reply::drop(), -1, nullptr},
        {"numbers as text, a missing key, an element that is no object",
         devserver::Reply::json(QVariantList{QVariantMap{{"amount", "10"}, {"integralScore", "100"}}, 7,
                                             QVariantMap{{"integralScore", 5}}}),
         2, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(PayEndpoints::kPackagesRole, "GET", PayEndpoints::kPackages, c.reply);
        const int before = requestsTo(PayEndpoints::kPackagesRole, PayEndpoints::kPackages).size();
        auto *screen = presentScreen(new PayViewController);
        ASSERT_TRUE(testsupport::waitFor([&] { return requestsTo(PayEndpoints::kPackagesRole, PayEndpoints::kPackages).size() > before; }));
        if (c.toast) {
            EXPECT_TRUE(waitForToast(c.toast));
        }
        if (c.rows >= 0) {
            ASSERT_TRUE(testsupport::waitFor([screen] { return screen->integralTableView()->isVisible(); }));
            ScreenDriver::settle();
            EXPECT_EQ(screen->integralTableView()->numberOfRowsInSection(0), c.rows);
            EXPECT_EQ(rowText(screen, 0), "100积分  ---  ￥10 ");
            EXPECT_EQ(rowText(screen, 1), "5积分  ---  ￥ ");
        } else {
            // The table is hidden from the start, so checking before the reply has been handled
            // would prove nothing.
            ScreenDriver::settle();
            EXPECT_FALSE(screen->integralTableView()->isVisible());
            EXPECT_TRUE(ScreenDriver::isShowing("充值"));
        }
        screen->backAction();
        ScreenDriver::settle();
        // Lets the toast of this case run out before the next screen is presented.
        clock->advance(2000);
    }
}

TEST_F(PayViewControllerTest, TheBackButtonDismissesTheWholePresentedStack)
{
    // A QPointer turns null when its object is destroyed, which is how the last check sees that
    // the screen was deleted and not just hidden.
    QPointer<PayViewController> screen = openWithPackages();
    ScreenDriver::tap(ScreenDriver::findByName("backButton", screen->view()->window()));
    ScreenDriver::settle();
    EXPECT_EQ(ScreenDriver::visibleScreen(), host.data());
    EXPECT_TRUE(testsupport::waitFor([&] { return screen.isNull(); }));
}

TEST_F(PayViewControllerTest, APaidRechargeEndsWithTheAlertAndShowsInTheStatement)
{
    logIn("U100");
    auto *screen = openWithPackages();
    // The toast is up only while the payment is under way and is gone once the alert stands, as
    // checked below. Settling after the tap could run past it.
    ScreenDriver::tapRow(screen->integralTableView(), {0, 0}, ScreenDriver::AfterTap::DoNotSettle);
    EXPECT_TRUE(toasts().contains("正在调起微信支付"));
    EXPECT_EQ(waitForPayResult(), "支付成功");
    const auto orders = requestsTo(PayEndpoints::kPointsOrderRole, PayEndpoints::kPointsOrder);
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders.first().method, "POST");
    // The form carries the tapped package's price and points as text, with the user code from the
    // stored login.
    EXPECT_EQ(orders.first().form.value("orderRealAmount"), "10");
    EXPECT_EQ(orders.first().form.value("orderIntegral"), "100");
    EXPECT_EQ(orders.first().form.value("userCode"), "U100");
    EXPECT_EQ(requestsTo(PayEndpoints::kGatewayRole, PayEndpoints::kGatewayPay).size(), 1) << "one pay request and nothing else";
    EXPECT_FALSE(toasts().contains("正在调起微信支付"));
    EXPECT_EQ(balance("U100"), 100);
    const QVariantList rows = statement("U100");
    ASSERT_EQ(rows.size(), 1);
    // Type 1 is the entry that the statement screen lists as a recharge.
    EXPECT_EQ(rows.first().toMap().value("INTEGRALDETAILTYPE").toInt(), 1);

    // The 9.9 package goes out as "9.9".
    alertTitled("支付结果")->dismissWithClickedButtonIndex(0, false);
    ScreenDriver::tapRow(screen->integralTableView(), {0, 1});
    // This wait takes whichever alert has the title, so the first one had to be dismissed;
    // otherwise its message would be read again.
    EXPECT_EQ(waitForPayResult(), "支付成功");
    EXPECT_EQ(requestsTo(PayEndpoints::kPointsOrderRole, PayEndpoints::kPointsOrder).last().form.value("orderRealAmount"), "9.9");
    // The 100 points of the first package plus the 99 of the second.
    EXPECT_EQ(balance("U100"), 199);
}

TEST_F(PayViewControllerTest, ACancelInWeChatGivesAFailureAndNoPoints)
{
    logIn("U101");
    auto *screen = openWithPackages();
    // Has to come before the tap, as it sets the outcome of the next payment at the gateway.
    nextPaymentEndsWith(-2);
    ScreenDriver::tapRow(screen->integralTableView(), {0, 0});
    EXPECT_EQ(waitForPayResult(), "支付失败");
    // The order exists by now, but without a completed payment it adds neither points nor a
    // statement entry.
    EXPECT_EQ(balance("U101"), 0);
    EXPECT_TRUE(statement("U101").isEmpty());
}

TEST_F(PayViewControllerTest, OrderFailuresShowTheScreensToastAndPayNothing)
{
    logIn("U102");
    auto *screen = openWithPackages();
    struct Case {
        const char *name;
        devserver::Reply reply;
    };
    // None of these replies is an object, so there is nothing to hand on to WeChat. All three
    // cases tap the same screen, which must stay usable after a failed order.
    const QList<Case> cases{
        {"no answer", devserver::Reply::drop()},
        {"not JSON", devserver::Reply::raw("<html>502</html>", "text/html", 502)},
        {"an array", devserver::Reply::json(QVariantList{1, 2})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(PayEndpoints::kPointsOrderRole, "POST", PayEndpoints::kPointsOrder, c.reply);
        ScreenDriver::tapRow(screen->integralTableView(), {0, 0});
        EXPECT_TRUE(waitForToast("网络有问题，请稍候再试"));
        EXPECT_FALSE(toasts().contains("正在调起微信支付"));
        // The next case waits for the same text, and a toast left standing would satisfy that wait
        // at once.
        clock->advance(2000);
    }
    // Counts over all three cases. It also makes the single gateway request checked at the end
    // attributable to the last tap.
    EXPECT_TRUE(requestsTo(PayEndpoints::kGatewayRole, PayEndpoints::kGatewayPay).isEmpty());
    EXPECT_EQ(alertTitled("支付结果"), nullptr);

    // A status-only reply is still handed to WeChat, which refuses the empty request.
    server().setReply(PayEndpoints::kPointsOrderRole, "POST", PayEndpoints::kPointsOrder, devserver::Reply::json(QVariantMap{{"result", 0}, {"errMsg", "x"}}));
    ScreenDriver::tapRow(screen->integralTableView(), {0, 0});
    EXPECT_EQ(waitForPayResult(), "支付失败");
    EXPECT_EQ(requestsTo(PayEndpoints::kGatewayRole, PayEndpoints::kGatewayPay).size(), 1);
}

TEST_F(PayViewControllerTest, AGatewayThatIsDownEndsWithAFailureAlert)
{
    logIn("U103");
    auto *screen = openWithPackages();
    // Only the pay request is dropped. The order itself succeeds, so the failure has to come back
    // through WeChat and still end in the alert.
    server().setReply(PayEndpoints::kGatewayRole, "POST", PayEndpoints::kGatewayPay, devserver::Reply::drop());
    ScreenDriver::tapRow(screen->integralTableView(), {0, 0});
    EXPECT_EQ(waitForPayResult(), "支付失败");
    EXPECT_EQ(balance("U103"), 0);
}

// The login flag alone does not let an order through: the user code comes from the stored login
// reply, and without it the screen asks for a login first.
TEST_F(PayViewControllerTest, WithoutAUserCodeTheLoginScreenComesAndNothingIsSent)
{
    platform::UserDefaults::standardUserDefaults().setBool(true, "loginState"); // logged in, but no stored reply
    auto *screen = openWithPackages();
    ScreenDriver::tapRow(screen->integralTableView(), {0, 0});
    ScreenDriver::settle();
    EXPECT_TRUE(testsupport::waitFor([] { return dynamic_cast<LoginViewController *>(ScreenDriver::visibleScreen()) != nullptr; }));
    EXPECT_TRUE(requestsTo(PayEndpoints::kPointsOrderRole, PayEndpoints::kPointsOrder).isEmpty());
}

TEST_F(PayViewControllerTest, WithoutWeChatAPackageOpensTheRechargePage)
{
    logIn("U104");
    // Overrides what SetUp has set; SetUp turns it on again for the next test.
    platform::WXApi::setInstalled(false);
    auto *screen = openWithPackages();
    ScreenDriver::tapRow(screen->integralTableView(), {0, 0});
    ScreenDriver::settle();
    auto *web = dynamic_cast<WebViewViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(web, nullptr);
    // The page joins the stack of the recharge screen instead of being presented over it.
    EXPECT_EQ(web->navigationController(), screen->navigationController());
    EXPECT_EQ(web->urlString(), ServerConfig::MainSiteBaseURL() + "view/front/recharge_integral.shtml");
    EXPECT_TRUE(requestsTo(PayEndpoints::kPointsOrderRole, PayEndpoints::kPointsOrder).isEmpty());
}

} // namespace
