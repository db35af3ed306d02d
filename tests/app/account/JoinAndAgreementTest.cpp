/*
 * Covers the two screens a member meets before reaching the office: applying to join an
 * organisation and signing the user agreement. The join tests store a login, drill down a list
 * that reloads level by level, pick a role fetched for the chosen organisation, and then check the
 * query that is sent. The agreement tests launch the whole app and present the screen over the
 * drawer's centre, because signing has to replace that centre with the office. Server overrides
 * supply refusals, dropped replies and odd answers, and the test clock is moved on to clear one
 * toast before the next is expected.
 */
#include "AccountScreenTest.h"

#include "account/AddOrganizationViewController.h"
#include "account/LoginReply.h"
#include "account/SignAgreementViewController.h"
#include "office/MainTabBarController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/DrawerController.h"
#include "shell/AppDelegate.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "support/LayoutCheck.h"

#include "platform/ui/Window.h"

#include "devserver/services/AccountEndpoints.h"

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

namespace AccountEndpoints = devserver::AccountEndpoints;

const QString kOrgs = AccountEndpoints::kOrgList;
const QString kRoles = AccountEndpoints::kRoleList;
const QString kApply = AccountEndpoints::kApply;
const QString kSign = AccountEndpoints::kSign;

class JoinTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        // The login is stored before the screen exists; its userCode, U0002, is the one expected
        // in the application's query.
        LoginReply::store({{"loginState", 1}, {"userCode", "U0002"}, {"joinOrgState", 0}});
        join = presentScreen(new AddOrganizationViewController);
    }
    // Taps a row once the list shows the wanted rows.
    void chooseRow(platform::TableView *list, int row, int expectedRows)
    {
        // The rows arrive from the server after the list opens, so a tap made too early would find
        // none. A failed wait leaves only this helper, not the test.
        ASSERT_TRUE(waitFor([&] { return list->numberOfRowsInSection(0) == expectedRows; }));
        ScreenDriver::tapRow(list, {0, row});
    }
    // Taps an organisation once the level whose first row is `first` is on show.
    void chooseOrg(int row, const QString &first)
    {
        // Every level is shown in the same list view, so a row count cannot tell them apart.
        // Waiting for the title of the first row keeps the tap from landing on the level above,
        // which stays up until the next one has loaded.
        ASSERT_TRUE(waitFor([&] {
            const auto rows = join->organizaView()->dalist();
            return !rows.isEmpty() && OrganizaTableView::titleOf(rows.first().get()) == first;
        }));
        ScreenDriver::tapRow(join->organizaView(), {0, row});
    }
    int requestsCount(const QString &path) { return int(requestsTo("oa", path).size()); }
    // Clears itself if the screen is deleted, so it does not dangle.
    QPointer<AddOrganizationViewController> join;
};

// The 申请 picture is drawn to its own edges (a white outlined button): set against the
// window's side, its right border reads as cut.
TEST_F(JoinTest, TheApplyButtonIsDrawnWholeInsideTheWindow)
{
    ScreenDriver::settle();
    QPushButton *apply = join->rightButton();
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(apply->isVisible());
    EXPECT_EQ(testsupport::LayoutCheck::barItemsAtTheSide(ScreenDriver::window()), QStringList());
}

TEST_F(JoinTest, DrillDownBuildsTheTitlePathAndTheApplicationSendsTheLeaf)
{
    EXPECT_EQ(join->title(), "申请入组");
    EXPECT_EQ(server().requestCount(), 0); // nothing at load
    EXPECT_TRUE(join->organizaView()->isHidden());

    ScreenDriver::tap(join->organizaBtn());
    EXPECT_TRUE(join->organizaView()->isVisible());
    // Each tap appends a name to the button's title but replaces the code: after two levels it is
    // ORG011, and the leaf makes it ORG0112.
    chooseOrg(0, "市教育局");
    chooseOrg(0, "第一中学");
    EXPECT_EQ(join->orgCode(), "ORG011");
    chooseOrg(1, "初一年级组"); // 初二年级组, a leaf: the list closes
    ASSERT_TRUE(waitFor([&] { return join->organizaView()->isHidden(); }));
    EXPECT_EQ(join->organizaBtn()->text(), "市教育局第一中学初二年级组");
    EXPECT_EQ(join->orgCode(), "ORG0112");

    ScreenDriver::tap(join->roleBtn());
    chooseRow(join->roleView(), 1, 3);
    EXPECT_EQ(join->roleBtn()->text(), "教师");
    EXPECT_EQ(join->roleCode(), "R02");
    EXPECT_TRUE(join->roleView()->isHidden());
    // The roles are asked for by the code of the leaf, not of a level passed on the way.
    EXPECT_EQ(requestsTo("oa", kRoles).first().query.value("orgCode"), "ORG0112");

    ScreenDriver::tap(join->rightButton());
    ASSERT_TRUE(waitForToast("申请成功,等待审核"));
    EXPECT_EQ(requestsTo("oa", kApply).first().query,
              (QVariantMap{{"userCode", "U0002"}, {"orgCode", "ORG0112"}, {"roleCode", "R02"}}));
    // An accepted application disables the button, so the same one cannot be sent twice.
    EXPECT_FALSE(join->rightButton()->isEnabled());
}

TEST_F(JoinTest, ApplyingWithoutBothChoicesAlertsAndSendsNothing)
{
    ScreenDriver::tap(join->rightButton());
    const auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->title(), "温馨提示");
    EXPECT_EQ(alerts[0]->message(), "请确保信息填写完整");
    EXPECT_EQ(alerts[0]->buttonTitles(), QStringList{"确定"});
    alerts[0]->pressButton(0);
    // Gives a wrongly sent application time to arrive before the count is taken.
    testsupport::settle(50);
    EXPECT_EQ(requestsCount(kApply), 0);
}

// The organisation sent is the one shown: a node whose children fail to load is still the
// chosen one, and a new organisation clears the role and fetches the roles again.
TEST_F(JoinTest, ChosenNodeCountsEvenWhenItsChildrenFailAndRolesFollowTheOrganisation)
{
    ScreenDriver::tap(join->organizaBtn());
    chooseOrg(1, "市教育局"); // 区教育局
    ASSERT_TRUE(waitFor([&] { return join->orgCode() == "ORG02"; }));
    ScreenDriver::tap(join->roleBtn());
    chooseRow(join->roleView(), 0, 3);
    EXPECT_EQ(join->roleCode(), "R01");

    // From here the organisation list cannot load, yet reopening it must still clear the role
    // chosen for the earlier organisation.
    server().setReply("oa", "GET", kOrgs, Reply::drop());
    ScreenDriver::tap(join->organizaBtn()); // closes the list, starts again from the top
    ScreenDriver::tap(join->organizaBtn());
    EXPECT_EQ(join->roleCode(), "");
    EXPECT_EQ(join->roleBtn()->text(), "请选择角色");
    server().clearOverrides();
    // Closing and opening once more makes the list load again from the top, now that the server
    // answers.
    ScreenDriver::tap(join->organizaBtn());
    ScreenDriver::tap(join->organizaBtn());
    chooseOrg(0, "市教育局");
    // The second level must be on show before the replies are dropped again, otherwise the
    // override would hit this load instead of the children's.
    ASSERT_TRUE(waitFor([&] {
        const auto rows = join->organizaView()->dalist();
        return !rows.isEmpty() && OrganizaTableView::titleOf(rows.first().get()) == "第一中学";
    }));
    server().setReply("oa", "GET", kOrgs, Reply::drop());
    ScreenDriver::tapRow(join->organizaView(), {0, 1}); // 实验小学, whose children fail
    // Checked right after the tap, without waiting for a reply: title and code come from the
    // tapped row, not from its children.
    EXPECT_EQ(join->organizaBtn()->text(), "市教育局实验小学");
    EXPECT_EQ(join->orgCode(), "ORG012");

    // Roles were already fetched for ORG02, so the new fetch is recognised by the count rising by
    // one over this baseline.
    const int rolesBefore = requestsCount(kRoles);
    ScreenDriver::tap(join->roleBtn());
    ASSERT_TRUE(waitFor([&] { return requestsCount(kRoles) == rolesBefore + 1; }));
    EXPECT_EQ(requestsTo("oa", kRoles).last().query.value("orgCode"), "ORG012");
}

TEST_F(JoinTest, ApplyResultsAndOddReplies)
{
    struct Case {
        const char *name;
        Reply reply;
        const char *toast;
        bool enabledAfter;
    };
    // The accepted case has to stay last, because it disables the button the other cases need. Its
    // result is the text "1", while the refusal carries the number 0.
    const Case cases[] = {
        {"refused", Reply::json(QVariantMap{{"result", 0}}), "申请失败", true},
        {"dropped", Reply::drop(), "请求超时", true},
        {"a list", Reply::json(QVariantList{}), nullptr, true},
        {"accepted", Reply::json(QVariantMap{{"result", "1"}}), "申请成功,等待审核", false},
    };
    ScreenDriver::tap(join->organizaBtn());
    chooseOrg(1, "市教育局");
    ASSERT_TRUE(waitFor([&] { return join->orgCode() == "ORG02"; }));
    ScreenDriver::tap(join->roleBtn());
    chooseRow(join->roleView(), 0, 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Lets the previous toast expire, so that it is neither mistaken for this case's toast nor
        // found by the check that none is showing.
        clock->advance(2000);
        server().setReply("oa", "GET", kApply, c.reply);
        const int before = requestsCount(kApply);
        ScreenDriver::tap(join->rightButton());
        if (c.toast) {
            ASSERT_TRUE(waitForToast(c.toast));
        } else {
            // There is no toast to wait for here, so the request count shows that the tap was
            // sent, and the pause leaves time for an unwanted toast.
            ASSERT_TRUE(waitFor([&] { return requestsCount(kApply) == before + 1; }));
            testsupport::settle(200);
            EXPECT_TRUE(toasts().isEmpty());
        }
        EXPECT_EQ(join->rightButton()->isEnabled(), c.enabledAfter);
    }
}

// Runs the agreement screen inside the launched app, since its outcome is a change of the drawer's
// centre. The screen is presented by hand after the launch, so each test starts from it whatever
// the launch itself has shown.
class SignAgreementTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
        ScreenDriver::settle();
        LoginReply::store({{"loginState", 1}, {"userCode", "U0003"}, {"joinOrgState", 3}, {"protocolState", "0"}});
        drawer = AppDelegate::shared().drawerController();
        platform::ViewController *centre = drawer->centerViewController();
        // Whatever the launch presented over the centre is removed first, leaving the centre free
        // to present the agreement.
        if (centre->presentedViewController())
            centre->dismissViewControllerAnimated(false);
        // The pointer is assigned inside the call, so the navigation controller wraps the same
        // object the tests look at.
        centre->presentViewController(new BaseNavigationController(sign = new SignAgreementViewController), false);
        ScreenDriver::settle();
    }
    QPointer<SignAgreementViewController> sign;
    QPointer<platform::DrawerController> drawer;
};

TEST_F(SignAgreementTest, ShowsTheAgreementRefusalToastThenSignsAndOpensTheOffice)
{
    EXPECT_EQ(sign->title(), "签订协议");
    ASSERT_TRUE(waitForRequests(1)) << server().requestCount();
    ASSERT_TRUE(waitFor([&] { return sign->contentTextView()->toPlainText().startsWith("办公平台用户协议"); }));

    server().setReply("oa", "POST", kSign, Reply::json(QVariantMap{{"result", 0}}));
    ScreenDriver::tap(sign->signButton());
    ASSERT_TRUE(waitForToast("签订失败，请重试"));
    EXPECT_FALSE(sign.isNull());
    // Drops the refusal, so the second tap gets the server's own answer and goes through.
    server().clearOverrides();
    clock->advance(2000); // the toast goes
    ScreenDriver::settle();
    ScreenDriver::tap(sign->signButton());
    // Success is seen from outside the screen: the drawer's centre becomes the office's tab bar,
    // and the agreement is gone by then.
    ASSERT_TRUE(waitFor([&] { return qobject_cast<MainTabBarController *>(drawer->centerViewController()) != nullptr; }));
    EXPECT_TRUE(sign.isNull());
    const auto sent = requestsTo("oa", kSign);
    // One post per tap, the refused one included, and both carry nothing but the user code.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].form, (QVariantMap{{"userCode", "U0003"}}));
    EXPECT_EQ(sent[1].form, sent[0].form);
    // The stored reply is left for the gate to refresh.
    EXPECT_EQ(LoginReply::stored().protocolState(), "0");
}

TEST_F(SignAgreementTest, FailedFetchKeepsTheTextAndBackSendsNothing)
{
    // The screen from SetUp was created before the reply could be replaced, so it is closed and a
    // new one is presented once the override is set.
    sign->dismissViewControllerAnimated(false);
    ScreenDriver::settle();
    server().setReply("oa", "GET", "/velt_oa//protocolManager/getProtocolToInterface.action", Reply::json(QVariantMap{}));
    platform::ViewController *centre = drawer->centerViewController();
    centre->presentViewController(new BaseNavigationController(sign = new SignAgreementViewController), false);
    ScreenDriver::settle();
    const QString before = sign->contentTextView()->toPlainText();
    // The progress display going away marks the end of the fetch; only then does comparing the
    // text mean anything.
    ASSERT_TRUE(waitFor([&] { return sign->hud() == nullptr; }));
    EXPECT_EQ(sign->contentTextView()->toPlainText(), before);
    ScreenDriver::tap(ScreenDriver::findByName("backButton"));
    ScreenDriver::settle();
    EXPECT_TRUE(sign.isNull());
    // Leaves time for a signature request to turn up, so the empty log really means that going
    // back sent none.
    testsupport::settle(100);
    EXPECT_TRUE(requestsTo("oa", kSign).isEmpty());
}

} // namespace
