/*
 * Fills in the donation form, taps its buttons and checks both the alerts it raises and the order
 * that reaches the test server. Field texts are set directly, and a check must pass on them before
 * any order goes out. After an accepted order the payment runs to its result, and the donor count
 * is read again by opening a new screen. Login state and server replies are prepared before the
 * step that uses them.
 */
#include "PaymentScreenTest.h"
#include "support/LayoutCheck.h"

#include "account/LoginViewController.h"
#include "payment/DonateViewController.h"

#include "platform/app/NotificationCenter.h"
#include "platform/ui/Keyboard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

namespace PayEndpoints = devserver::PayEndpoints;
using testsupport::ScreenDriver;

class DonateViewControllerTest : public PaymentScreenTest {
protected:
    // Presents a new screen each time and lets it settle.
    DonateViewController *open()
    {
        auto *screen = presentScreen(new DonateViewController);
        ScreenDriver::settle();
        return screen;
    }
    // Sets all seven fields to acceptable values, so a test can spoil one of them and know that
    // the others are not the cause of an alert.
    static void fill(DonateViewController *s)
    {
        s->nameTextField()->setText("王家长");
        s->teleTextField()->setText("13800000000");
        s->countTextField()->setText("5");
        s->teacherNameTextField()->setText("李老师");
        s->teacherTeleTextField()->setText("13900000000");
        s->schoolTextField()->setText("西湖小学");
        s->classTextField()->setText("三年级二班");
    }
    // The message of the untitled alert on screen, dismissed; empty when there is none.
    static QString takeAlert()
    {
        // Alerts with a title, such as the payment result, are passed over and stay on screen. The
        // dismissal keeps one case's alert from being read by the next.
        for (auto *a : platform::AlertView::visibleAlerts()) {
            if (a->title().isEmpty()) {
                const QString m = a->message();
                a->dismissWithClickedButtonIndex(0, false);
                ScreenDriver::settle();
                return m;
            }
        }
        return {};
    }
};

// The way out at the top left is a white picture: it stands on a ground dark enough for a
// person to see it on the white page.
TEST_F(DonateViewControllerTest, TheMenuButtonIsVisibleOnTheWhitePage)
{
    DonateViewController *screen = open();
    auto *button = screen->view()->findChild<QPushButton *>(QStringLiteral("menuButton"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->geometry(), QRect(0, 10, 44, 44));
    const auto shades = testsupport::LayoutCheck::shadesOf(button, 220, 160);
    // Both shares matter: the white page could supply light pixels by itself, and a dark ground
    // alone would not show that the picture is there.
    EXPECT_GT(shades.light, 0.02) << "the white picture is drawn";
    EXPECT_GT(shades.dark, 0.2) << "on a ground it stands out from";
}

TEST_F(DonateViewControllerTest, TheStepperCountsWholeYuanAndRefusesBelowOne)
{
    auto *s = open();
    struct Case {
        const char *before;
        const char *button;
        const char *after;
        const char *alert;
    };
    // Text without a leading number counts as 0: plus turns "abc" into 1, while minus would go
    // below 1 and is refused with the text left untouched. From "12元" the leading 12 is used, and
    // plus gives 13.
    const Case cases[] = {
        {"1", "plusButton", "2", ""},
        {"5", "minusButton", "4", ""},
        {"1", "minusButton", "1", "金额不可小于1元"},
        {"abc", "plusButton", "1", ""},
        {"abc", "minusButton", "abc", "金额不可小于1元"},
        {"12元", "plusButton", "13", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.before) + " " + c.button);
        s->countTextField()->setText(c.before);
        ScreenDriver::tap(ScreenDriver::findByName(c.button, s->view()));
        EXPECT_EQ(s->countTextField()->text(), c.after);
        EXPECT_EQ(takeAlert(), c.alert);
    }
    s->countTextField()->clear();
    // The notification is posted by hand in place of a real keyboard closing. An amount left empty
    // at that moment becomes 1.
    platform::NotificationCenter::defaultCenter().postNotificationName(platform::Keyboard::willHideNotification());
    EXPECT_EQ(s->countTextField()->text(), "1");
}

TEST_F(DonateViewControllerTest, TheFormIsCheckedBeforeAnyOrderGoesOut)
{
    auto *s = open();
    struct Case {
        const char *name;
        std::function<void(DonateViewController *)> change;
        const char *alert;
    };
    // The amount "1 0" gets the alert about spaces, not the one about the amount, so spaces are
    // looked for first. A fraction, a negative number and words all end in the same message as 0.
    const QList<Case> cases{
        {"empty class", [](DonateViewController *d) { d->classTextField()->clear(); }, "请检查输入内容！"},
        {"empty donor name", [](DonateViewController *d) { d->nameTextField()->clear(); }, "请检查输入内容！"},
        {"space in the donor name", [](DonateViewController *d) { d->nameTextField()->setText("王 家长"); }, "请勿输入空格"},
        {"space in the amount", [](DonateViewController *d) { d->countTextField()->setText("1 0"); }, "请勿输入空格"},
        {"amount zero", [](DonateViewController *d) { d->countTextField()->setText("0"); }, "金额不可小于1元"},
        {"amount with a fraction", [](DonateViewController *d) { d->countTextField()->setText("2.5"); }, "金额不可小于1元"},
        {"amount not a number", [](DonateViewController *d) { d->countTextField()->setText("十元"); }, "金额不可小于1元"},
        {"amount negative", [](DonateViewController *d) { d->countTextField()->setText("-3"); }, "金额不可小于1元"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the field spoiled by the previous case before the next one is changed.
        fill(s);
        c.change(s);
        ScreenDriver::tap(s->donateButton());
        EXPECT_EQ(takeAlert(), c.alert);
    }
    EXPECT_TRUE(requestsTo(PayEndpoints::kDonationOrderRole, PayEndpoints::kDonationOrder).isEmpty());

    // Spaces are allowed in the school's name.
    fill(s);
    s->schoolTextField()->setText("西湖 小学");
    ScreenDriver::tap(s->donateButton());
    // The order is sent over the network, so its arrival is waited for. The count of exactly 1
    // also shows that none of the refused forms was sent late.
    ASSERT_TRUE(testsupport::waitFor([&] { return requestsTo(PayEndpoints::kDonationOrderRole, PayEndpoints::kDonationOrder).size() == 1; }));
    EXPECT_EQ(requestsTo(PayEndpoints::kDonationOrderRole, PayEndpoints::kDonationOrder).first().form.value("sname"), "西湖 小学");
}

TEST_F(DonateViewControllerTest, ALoggedOutDonationIsPaidAndCounted)
{
    auto *s = open();
    // Opening the screen asks for the donor count once, without a tap.
    EXPECT_TRUE(requestsTo(PayEndpoints::kDonationCountRole, PayEndpoints::kDonationCount).size() == 1);
    EXPECT_TRUE(s->countLabel()->isVisible());
    EXPECT_EQ(s->countLabel()->text(), "目前已有0人捐款");
    fill(s);
    // Without settling, the overlay is looked for right after the tap; letting the events run
    // could bring the answer and take it down.
    ScreenDriver::tap(s->donateButton(), ScreenDriver::AfterTap::DoNotSettle);
    EXPECT_TRUE(toasts().contains("正在调起微信支付"));
    EXPECT_EQ(waitForPayResult(), "支付成功");
    const auto orders = requestsTo(PayEndpoints::kDonationOrderRole, PayEndpoints::kDonationOrder);
    ASSERT_EQ(orders.size(), 1);
    // The whole form is compared, so a logged-out donation has exactly these eight fields and no
    // user code. The amount goes out as typed, "5" without decimals.
    const QVariantMap expected{{"totalFee", "5"},     {"detail", "爱心捐助"},     {"phn", "13800000000"},
                               {"name", "王家长"},    {"tname", "李老师"},        {"tphn", "13900000000"},
                               {"cname", "三年级二班"}, {"sname", "西湖小学"}};
    EXPECT_EQ(orders.first().form, expected);
    alertTitled("支付结果")->dismissWithClickedButtonIndex(0, false);
    host->dismissViewControllerAnimated(false);
    testsupport::ScreenDriver::settle();

    // The count is fetched on opening, so a new screen is needed to see the paid donation turn 0
    // into 1.
    auto *again = open();
    EXPECT_EQ(again->countLabel()->text(), "目前已有1人捐款");
}

TEST_F(DonateViewControllerTest, ALoggedInDonationCarriesTheUserCode)
{
    logIn("U200");
    auto *s = open();
    fill(s);
    ScreenDriver::tap(s->donateButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return requestsTo(PayEndpoints::kDonationOrderRole, PayEndpoints::kDonationOrder).size() == 1; }));
    const QVariantMap form = requestsTo(PayEndpoints::kDonationOrderRole, PayEndpoints::kDonationOrder).first().form;
    // The eight fields of a logged-out donation plus the user code.
    EXPECT_EQ(form.size(), 9);
    EXPECT_EQ(form.value("userCode"), "U200");
}

TEST_F(DonateViewControllerTest, LoggedInWithoutAUserCodeAsksForTheLoginAndSendsNothing)
{
    // Sets the login flag without storing a user, so there is no code to send.
    platform::UserDefaults::standardUserDefaults().setBool(true, "loginState");
    auto *s = open();
    fill(s);
    ScreenDriver::tap(s->donateButton());
    ScreenDriver::settle();
    EXPECT_TRUE(testsupport::waitFor([] { return dynamic_cast<LoginViewController *>(ScreenDriver::visibleScreen()) != nullptr; }));
    EXPECT_TRUE(requestsTo(PayEndpoints::kDonationOrderRole, PayEndpoints::kDonationOrder).isEmpty());
}

TEST_F(DonateViewControllerTest, FailuresLeaveTheFormUsable)
{
    // Must be in place before open(), because the count is requested as the screen opens. Without
    // an answer the label stays hidden and shows no number.
    server().setReply(PayEndpoints::kDonationCountRole, "GET", PayEndpoints::kDonationCount, devserver::Reply::drop());
    auto *s = open();
    EXPECT_FALSE(s->countLabel()->isVisible());
    server().setReply(PayEndpoints::kDonationOrderRole, "POST", PayEndpoints::kDonationOrder, devserver::Reply::drop());
    fill(s);
    ScreenDriver::tap(s->donateButton());
    EXPECT_TRUE(waitForToast("网络有问题，请稍候再试"));
    EXPECT_EQ(s->nameTextField()->text(), "王家长");
    // The payment step depends on the order's answer, so a dropped order must not get as far as
    // the gateway.
    EXPECT_TRUE(requestsTo(PayEndpoints::kGatewayRole, PayEndpoints::kGatewayPay).isEmpty());
}

} // namespace
