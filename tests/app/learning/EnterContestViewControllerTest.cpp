/*
 * Covers the form that enters a contest or, in guide mode, orders guidance from an expert, both
 * paid through WeChat. Confirming passes through a fixed chain: the fields are checked, then the
 * login, then whether WeChat is installed, and only then is an order sent and the payment started.
 * The tests stop the chain at each link and look at the requests recorded by the development
 * server to show that nothing further went out. Guide mode additionally loads a list of experts,
 * and one of them has to be chosen before an order is possible.
 */
#include "LearningScreenTest.h"

#include "account/LoginViewController.h"
#include "core/WebViewViewController.h"
#include "devserver/services/CompositionEndpoints.h"
#include "devserver/services/PayEndpoints.h"
#include "learning/CompoModel.h"
#include "learning/EnterContestViewController.h"
#include "learning/ExpertModel.h"
#include "learning/ExpertTableViewCell.h"

#include "platform/app/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"

#include <QPushButton>

namespace {

namespace PayEndpoints = devserver::PayEndpoints;
using devserver::CompositionEndpoints::kExperts;
using devserver::CompositionEndpoints::kExpertsRole;
using testsupport::ScreenDriver;
using testsupport::waitFor;

class EnterContestViewControllerTest : public LearningScreenTest {
protected:
    EnterContestViewController *open(bool guide, std::shared_ptr<CompoModel> model = CompoModel::parseData(
                                                     {{"eventCode", "EV2026"}, {"entryFee", "30"}}))
    {
        // The model and the mode are set before the screen is presented, because the title and the
        // loading of the experts depend on them.
        screen = new EnterContestViewController;
        screen->setModel(std::move(model));
        screen->setIsGuide(guide);
        presentScreen(screen.data());
        if (guide) {
            // The recorded request alone is not enough, since the server sees it before the screen
            // has handled the reply. The hud being gone marks the end of the loading.
            EXPECT_TRUE(waitFor([&] { return !requestsTo(kExpertsRole, kExperts).isEmpty() && screen->hud() == nullptr; }));
        }
        ScreenDriver::settle();
        return screen;
    }
    // Fills just the fields that are required. Tests that need a gap call this first and then
    // clear or overwrite one field.
    void fill()
    {
        type(screen->nameTF(), "王小明");
        type(screen->addressTF(), "西湖区学院路1号");
        type(screen->teleTF(), "13800000000");
        type(screen->comNameTF(), "我身边的守护者");
    }
    // The title of the alert on screen, dismissed; empty when there is none.
    static QString takeAlert()
    {
        // Deals with one alert per call: the loop returns from its first pass. Reading the title
        // before dismissing matters, as the alert may not outlive the dismissal.
        for (auto *a : platform::AlertView::visibleAlerts()) {
            const QString t = a->title();
            EXPECT_TRUE(a->message().isEmpty());
            a->dismissWithClickedButtonIndex(0, false);
            ScreenDriver::settle();
            return t;
        }
        return {};
    }
    // The outcome of a payment is found by its title, so another alert that happens to be up is
    // not taken for it.
    static platform::AlertView *payResult()
    {
        for (auto *a : platform::AlertView::visibleAlerts())
            if (a->title() == "支付结果")
                return a;
        return nullptr;
    }
    QList<devserver::Request> orders() { return requestsTo(PayEndpoints::kContestOrderRole, PayEndpoints::kContestOrder); }
    QList<devserver::Request> guidance() { return requestsTo(PayEndpoints::kGuidanceOrderRole, PayEndpoints::kGuidanceOrder); }
    bool loginShown() const { return dynamic_cast<LoginViewController *>(ScreenDriver::visibleScreen()) != nullptr; }

    QPointer<EnterContestViewController> screen;
};

// Follows an entry from the filled form to the paid order. The fee of 30 and the event code come
// from the model passed in by open().
TEST_F(EnterContestViewControllerTest, AnEntryIsOrderedAndPaidThroughWeChat)
{
    logIn("U0004");
    open(false);
    EXPECT_EQ(screen->title(), "我要参赛");
    EXPECT_TRUE(screen->exTV()->isHidden());
    EXPECT_EQ(screen->confirmButton()->y(), screen->comNameTF()->geometry().bottom() + 1 + 30);
    fill();
    // Without settling, the test can still see the toast that is shown while the payment is being
    // started.
    ScreenDriver::tap(screen->confirmButton(), ScreenDriver::AfterTap::DoNotSettle);
    EXPECT_TRUE(toasts().contains("正在调起微信支付"));
    ASSERT_TRUE(waitFor([&] { return payResult() != nullptr; }));
    EXPECT_EQ(payResult()->message(), "支付成功");
    ASSERT_EQ(orders().size(), 1);
    // The form's texts stay on the device.
    EXPECT_EQ(orders().first().form, (QVariantMap{{"totalFee", "30"}, {"eventCode", "EV2026"}, {"userCode", "U0004"}}));
    // One order leads to one payment at the gateway; a second request here would mean paying
    // twice.
    EXPECT_EQ(requestsTo(PayEndpoints::kGatewayRole, PayEndpoints::kGatewayPay).size(), 1);
}

TEST_F(EnterContestViewControllerTest, GuidanceGoesToTheChosenExpert)
{
    logIn("U0004");
    open(true);
    EXPECT_EQ(screen->title(), "我要指导");
    ASSERT_EQ(screen->expertArray().size(), 3);
    ASSERT_NE(screen->experModel(), nullptr);
    // The first expert is chosen as soon as the list arrives, so an order is possible without
    // touching the list.
    EXPECT_EQ(screen->experModel()->expertCode(), 101);
    EXPECT_TRUE(screen->exTV()->isVisible());
    // The table is made as tall as its content, three experts at 36 each, and so has nothing to
    // scroll inside the form.
    EXPECT_EQ(screen->exTV()->height(), 3 * 36);
    EXPECT_EQ(screen->exTV()->indexPathForSelectedRow(), (platform::IndexPath{0, 0}));
    auto *cell = qobject_cast<ExpertTableViewCell *>(screen->exTV()->cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->exButton()->text(), "陈教授");

    // A tap on the second expert's button chooses that row.
    ScreenDriver::tap(cell->exButton());
    EXPECT_EQ(screen->experModel()->expertCode(), 102);
    fill();
    ScreenDriver::tap(screen->confirmButton());
    ASSERT_TRUE(waitFor([&] { return payResult() != nullptr; }));
    EXPECT_EQ(payResult()->message(), "支付成功");
    ASSERT_EQ(guidance().size(), 1);
    // The order follows the row chosen last, 102 and not the preselected 101. Its fee is 80,
    // although the event's own entry fee is 30.
    EXPECT_EQ(guidance().first().form,
              (QVariantMap{{"totalFee", "80"}, {"eventCode", "EV2026"}, {"userCode", "U0004"}, {"expertCode", "102"}}));
}

TEST_F(EnterContestViewControllerTest, ExpertListsWithoutAnExpertStopTheGuidanceOrder)
{
    logIn("U0004");
    struct Case {
        const char *name;
        devserver::Reply reply;
        bool listShown;
        const char *toast;
    };
    // Two kinds of failure are told apart. A reply that is no list hides the table and shows a
    // toast, while a list without a usable expert shows the table and says nothing. Neither leaves
    // an expert chosen.
    const QList<Case> cases{
        {"no reply", devserver::Reply::drop(), false, "网络有问题，请稍候再试"},
        {"an object", devserver::Reply::json(QVariantMap{{"rows", QVariantList{}}}), false, "网络有问题，请稍候再试"},
        {"an empty list", devserver::Reply::json(QVariantList{}), true, ""},
        {"a list of texts", devserver::Reply::json(QVariantList{"王老师"}), true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(kExpertsRole, "GET", kExperts, c.reply);
        open(true);
        if (*c.toast) {
            EXPECT_TRUE(waitForToast(c.toast));
        }
        EXPECT_EQ(screen->exTV()->isVisible(), c.listShown);
        EXPECT_EQ(screen->experModel(), nullptr);
        // Lets the loading toast end first, so that the one about choosing an expert can appear.
        clock->advance(3000);
        fill();
        ScreenDriver::tap(screen->confirmButton());
        EXPECT_TRUE(waitForToast("请先选择专家！"));
        clock->advance(3000);
        host->dismissViewControllerAnimated(false);
        ScreenDriver::settle();
    }
    // Checked once after the loop, and so for the four cases together.
    EXPECT_TRUE(guidance().isEmpty());
}

// Each block repairs the link that stopped the one before it: first the fields, then the login,
// then WeChat. This proves the order of the checks as well as the checks themselves.
TEST_F(EnterContestViewControllerTest, TheFormIsCheckedThenTheLoginThenWeChat)
{
    open(false);
    // Functions stand in for the fields because each widget belongs to a screen and can only be
    // looked up once that screen exists.
    const QList<std::pair<const char *, std::function<QLineEdit *(EnterContestViewController *)>>> fields{
        {"name", [](EnterContestViewController *s) { return s->nameTF(); }},
        {"address", [](EnterContestViewController *s) { return s->addressTF(); }},
        {"telephone", [](EnterContestViewController *s) { return s->teleTF(); }},
        {"title", [](EnterContestViewController *s) { return s->comNameTF(); }},
    };
    for (const auto &[name, field] : fields) {
        SCOPED_TRACE(name);
        fill();
        field(screen)->clear();
        ScreenDriver::tap(screen->confirmButton());
        EXPECT_EQ(takeAlert(), "请检查填写内容");
        EXPECT_FALSE(loginShown());
    }
    // Blanks are text; the introduction may stay empty. Logged out: the login screen.
    fill();
    type(screen->nameTF(), "  ");
    ScreenDriver::tap(screen->confirmButton());
    // An empty title means that no alert came up, so a name made of two blanks has passed the
    // check.
    EXPECT_EQ(takeAlert(), "");
    ASSERT_TRUE(waitFor([&] { return loginShown(); }));
    screen->presentedViewController()->dismissViewControllerAnimated(false);
    ScreenDriver::settle();

    // The shell counts the user as logged in but no user code is stored: still the login.
    defaults().setBool(true, "loginState");
    ScreenDriver::tap(screen->confirmButton());
    ASSERT_TRUE(waitFor([&] { return loginShown(); }));
    screen->presentedViewController()->dismissViewControllerAnimated(false);
    ScreenDriver::settle();
    EXPECT_TRUE(orders().isEmpty());

    // WeChat missing: the submission page in both modes, no order.
    logIn("U0004");
    platform::WXApi::setInstalled(false);
    for (bool guide : {false, true}) {
        SCOPED_TRACE(guide ? "guidance" : "entry");
        // The screen from the earlier steps is still presented, and the second pass needs one in
        // the other mode, so both passes start by taking the old one down.
        host->dismissViewControllerAnimated(false);
        ScreenDriver::settle();
        open(guide);
        fill();
        ScreenDriver::tap(screen->confirmButton());
        ASSERT_TRUE(waitFor([&] { return qobject_cast<WebViewViewController *>(screen->navigationController()->topViewController()); }));
        auto *web = qobject_cast<WebViewViewController *>(screen->navigationController()->topViewController());
        EXPECT_EQ(web->urlString(), server().baseAddress("mainsite") + "view/front/compositions/submit_composition.jsp");
    }
    EXPECT_TRUE(orders().isEmpty());
    EXPECT_TRUE(guidance().isEmpty());
}

// After a failed order the user must be able to press confirm again with the texts still in place.
// The form is filled once before the loop, so each case also relies on the one before having kept
// it.
TEST_F(EnterContestViewControllerTest, OrdersThatFailLeaveTheFormToConfirmAgain)
{
    logIn("U0004");
    struct Case {
        const char *name;
        devserver::Reply reply;
    };
    const QList<Case> cases{
        {"no reply", devserver::Reply::drop()},
        {"not JSON", devserver::Reply::raw("<html>", "text/html")},
        {"a list", devserver::Reply::json(QVariantList{})},
    };
    open(false);
    fill();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(PayEndpoints::kContestOrderRole, "POST", PayEndpoints::kContestOrder, c.reply);
        ScreenDriver::tap(screen->confirmButton());
        ASSERT_TRUE(waitForToast("网络有问题请稍候再试"));
        EXPECT_EQ(screen->nameTF()->text(), "王小明");
        // The cases share one toast text, and a leftover would satisfy the next wait too early.
        clock->advance(3000);
        ScreenDriver::settle();
    }
    EXPECT_TRUE(requestsTo(PayEndpoints::kGatewayRole, PayEndpoints::kGatewayPay).isEmpty());

    // No event on the contest page: nothing to order for.
    host->dismissViewControllerAnimated(false);
    ScreenDriver::settle();
    open(false, nullptr);
    fill();
    // Earlier cases have already left orders in the record, so the count is compared with its
    // value just before the tap.
    const qsizetype before = orders().size();
    ScreenDriver::tap(screen->confirmButton());
    EXPECT_TRUE(waitForToast("网络有问题请稍候再试"));
    EXPECT_EQ(orders().size(), before);
}

TEST_F(EnterContestViewControllerTest, FieldsLowOnTheFormLiftThePageOverTheKeyboard)
{
    open(false);
    auto &center = platform::NotificationCenter::defaultCenter();
    const QVariantMap keyboard{{platform::Keyboard::frameEndKey(), QRect(0, 352, 320, 216)}};
    struct Case {
        const char *name;
        std::function<QLineEdit *(EnterContestViewController *)> field;
        int offset;
    };
    // A field high on the form stays visible above the keyboard, so the page does not move for it.
    // For the lower ones the page scrolls by the keyboard's height, 216.
    const QList<Case> cases{
        {"name (tag 0)", [](EnterContestViewController *s) { return s->nameTF(); }, 0},
        {"telephone (tag 2)", [](EnterContestViewController *s) { return s->teleTF(); }, 216},
        {"title (tag 3)", [](EnterContestViewController *s) { return s->comNameTF(); }, 216},
    };
    // A field only gets the keyboard focus in an active window, and the lift depends on which
    // field is being edited.
    ScreenDriver::activateWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenDriver::click(c.field(screen));
        ScreenDriver::settle();
        center.postNotificationName(platform::Keyboard::willShowNotification(), QVariant(), keyboard);
        ScreenDriver::settle();
        EXPECT_EQ(screen->sv()->contentOffset().y(), c.offset);
        center.postNotificationName(platform::Keyboard::willHideNotification());
        EXPECT_EQ(screen->sv()->contentOffset().y(), 0);
        EXPECT_FALSE(screen->isLifted());
        // Takes the focus away so that the next case is decided by its own field alone.
        c.field(screen)->clearFocus();
    }
}

} // namespace
