/*
 * Drives the column list screen against the test server and checks what a tap on a row leads to. A
 * test opens the screen through openColumns, waits for the rows, taps, and then reads the requests
 * the server recorded together with the top of the stack, the prompt and any alert. A free column
 * opens its screen directly, while a priced one goes through a points check, a prompt and a
 * charge. Logins and the server's replies have to be in place before the tap that depends on them,
 * and recorded requests are cleared wherever an exact count or an empty list must cover one step
 * only.
 */
#include "TeachingScreenTest.h"

#include "account/LoginViewController.h"
#include "payment/BuyTipsAlertView.h"
#include "payment/PayViewController.h"
#include "teaching/ColumnListViewController.h"
#include "teaching/EducationViewController.h"
#include "teaching/LearnScreenOpener.h"
#include "teaching/literacy/LearnViewController.h"
#include "teaching/OrdinaryEduViewController.h"

#include "platform/ui/NavigationItem.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TableViewCell.h"

#include <QLabel>
#include <QPushButton>

namespace {

namespace TeachingEndpoints = devserver::TeachingEndpoints;
using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

class ColumnListViewControllerTest : public TeachingScreenTest {
protected:
    // The module, its code and the jump type are all set before the screen goes into the stack, so
    // they are there when it first shows. Each call points `list` at the new screen, and the
    // helpers below act on that one.
    ColumnListViewController *openColumns(const std::shared_ptr<ModuleModel> &m)
    {
        auto *screen = new ColumnListViewController;
        screen->setModuleModel(m);
        screen->setModuleCode(m->MODULECODE());
        screen->setJumpType(1);
        list = showInStack(screen);
        return list;
    }
    // Reads the table through `list`, so openColumns must have run. Callers assert the result,
    // because a tap on a row that has not arrived would test nothing.
    bool waitForRows(int n)
    {
        return waitFor([&] { return list->tableView()->numberOfRowsInSection(0) == n; });
    }
    void tapRow(int row) { ScreenDriver::tapRow(list->tableView(), {0, row}); }
    // Gives null when no prompt is up or the named child is not a push button. The search starts
    // at the prompt, so a button of the same name elsewhere on the screen is not picked up.
    QPushButton *promptButton(const char *name)
    {
        return list->prompt() ? qobject_cast<QPushButton *>(ScreenDriver::findByName(name, list->prompt())) : nullptr;
    }
    std::shared_ptr<ModuleModel> literacy() { return module("M02", "识字启蒙", "02"); }

    // A QPointer becomes null by itself when the screen is deleted, so a comparison with top()
    // does not use a dangling address.
    QPointer<ColumnListViewController> list;
};

TEST_F(ColumnListViewControllerTest, EachKindOfModuleOpensItsColumnsWhereItShould)
{
    // `opens` is compared with the class name from the meta object, so a subclass in place of the
    // expected screen fails too.
    struct Case {
        const char *name;
        std::shared_ptr<ModuleModel> module;
        int rows;
        const char *opens;
        bool trial;
    };
    const QList<Case> cases{
        {"an audio module: the paid list", module("M01", "安全儿歌", "01"), 2, "EducationViewController", false},
        {"another kind: the plain list", module("M03", "安全读本", "03"), 2, "OrdinaryEduViewController", false},
        {"a literacy module: a free column opens the learning screen", literacy(), 3, "LearnViewController", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the single request expected below would be counted together with those of
        // the cases before.
        server().clearRequests();
        openColumns(c.module);
        EXPECT_EQ(list->title(), c.module->MODULENAME().toString());
        ASSERT_TRUE(waitForRows(c.rows));
        const auto asked = requestsTo(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kColumns);
        ASSERT_EQ(asked.size(), 1);
        // List equality depends on order, so this checks the sequence of the parameters as well as
        // their names.
        EXPECT_EQ(order(asked.first()), (QStringList{"moduleCode", "moduleTypeId"}));
        EXPECT_EQ(value(asked.first(), "moduleTypeId"), c.module->MODULETYPEID().toString());
        auto *first = list->tableView()->cellForRowAtIndexPath({0, 0});
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->textLabel()->text(), list->columnmodelArr().first()->COLUMNSNAME().toString());
        EXPECT_EQ(ScreenDriver::findByText("试用").size() > 0, c.trial);
        tapRow(0);
        ASSERT_TRUE(waitFor([&] { return top() != list; }));
        EXPECT_STREQ(top()->metaObject()->className(), c.opens);
        // Row 0 must open in all three cases without asking about points, for the literacy module
        // because its first column is free.
        EXPECT_TRUE(requestsTo(TeachingEndpoints::kColumnPointsRole, TeachingEndpoints::kColumnCheck).isEmpty()) << "no points check";
        // The cast gives null for other screens, which skips the block. The two model comparisons
        // are by pointer: the pushed screen must hold the same objects as the list, not equal
        // copies.
        if (auto *items = qobject_cast<EducationViewController *>(top())) {
            EXPECT_EQ(items->columnsCode(), QVariant("C0101"));
            EXPECT_EQ(items->columnModel(), list->columnmodelArr().first());
            EXPECT_EQ(items->moduleModel(), c.module);
        }
    }
}

TEST_F(ColumnListViewControllerTest, ThePointsCheckOfAPricedLiteracyColumn)
{
    struct Case {
        const char *name;
        QString user;
        Reply reply; // the check's answer; an empty path keeps the devserver's own
        // True leaves the server's own answer in place; false replaces the check's answer with
        // `reply`. The three flags after it are the possible outcomes, and a case with all of them
        // false expects the tap to have no visible effect.
        bool own;
        bool prompt, learn, alert;
        const char *cost, *balance;
    };
    // The first two cases differ only in the balance: 300 covers the cost of 30, and 29 is one
    // point short. Both still bring up the prompt, since a shortage matters only once the buy
    // button is tapped.
    const QList<Case> cases{
        {"not bought, enough points: the prompt", "U0004", noReply(), true, true, false, false, "30", "300"},
        {"not bought, too few points: the prompt", "U0003", noReply(), true, true, false, false, "30", "29"},
        {"bought already: the learning screen", "U0004",
         Reply::json(QVariantMap{{"isRead", "1"}, {"oldUseIntegral", 30}, {"newUseIntegral", 24}, {"userIntegral", 1}}), false,
         false, true, false, "", ""},
        {"no reply: the network alert", "U0004", noReply(), false, false, false, true, "", ""},
        {"another isRead: nothing", "U0004", Reply::json(QVariantMap{{"isRead", "2"}}), false, false, false, false, "", ""},
        {"a bare number: nothing", "U0004", Reply::json(5), false, false, false, false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Overrides outlast a case, and a case with `own` set needs the server's real answer, so
        // they are dropped before each login.
        server().clearOverrides();
        if (!c.own)
            server().setReply(TeachingEndpoints::kColumnPointsRole, "GET", TeachingEndpoints::kColumnCheck, c.reply);
        logIn(c.user);
        server().clearRequests();
        openColumns(literacy());
        ASSERT_TRUE(waitForRows(3));
        // Row 1 is the second column, C0202, the priced one that the check below must name.
        tapRow(1);
        ASSERT_TRUE(waitFor([&] { return !requestsTo(TeachingEndpoints::kColumnPointsRole, TeachingEndpoints::kColumnCheck).isEmpty(); }));
        const auto check = requestsTo(TeachingEndpoints::kColumnPointsRole, TeachingEndpoints::kColumnCheck).first();
        EXPECT_EQ(order(check), (QStringList{"userCode", "moduleType", "columnCode"}));
        EXPECT_EQ(value(check, "userCode"), c.user);
        EXPECT_EQ(value(check, "moduleType"), "02");
        EXPECT_EQ(value(check, "columnCode"), "C0202");
        // A recorded request does not mean its reply has been handled, and the cases that expect
        // nothing have no event to wait for. A fixed pause serves both.
        testsupport::settle(200);
        EXPECT_EQ(list->prompt() != nullptr, c.prompt);
        EXPECT_EQ(LearnScreenOpener::isLearnScreen(top()), c.learn);
        EXPECT_EQ(alertWithMessage("网络异常，请稍候再试。") != nullptr, c.alert);
        if (c.prompt) {
            // The prompt names the module here, not the column that was tapped.
            EXPECT_EQ(list->prompt()->buyItemName()->text(), "识字启蒙");
            EXPECT_EQ(list->prompt()->costScore()->text(), c.cost);
            EXPECT_EQ(list->prompt()->ownScore()->text(), c.balance);
            // The check's values stay in the column.
            const auto col = list->columnmodelArr().at(1);
            // The prompt shows the cost of 30 while the model keeps 24 as its discount, so the two
            // values must not be mixed up.
            EXPECT_EQ(col->DISCOUNT().toInt(), 24);
        }
        // An alert left open would be found by the next case: the one after the network alert
        // expects none.
        for (auto *a : platform::AlertView::visibleAlerts())
            a->pressButton(0);
        // Tapping a row only checks. Whatever the answer was, no charge may go out before the buy
        // button is used.
        EXPECT_TRUE(requestsTo(TeachingEndpoints::kColumnPointsRole, TeachingEndpoints::kColumnCharge).isEmpty());
    }
}

TEST_F(ColumnListViewControllerTest, BuyingChargesInOrderThenOpensTheLearningScreenAndShortPointsOfferTheRecharge)
{
    logIn("U0004");
    openColumns(literacy());
    ASSERT_TRUE(waitForRows(3));
    tapRow(1);
    ASSERT_TRUE(waitFor([&] { return list->prompt() != nullptr; }));
    EXPECT_TRUE(list->isEnough());
    // This user has 300 points against a cost of 30, so the tap goes on to the charge and not to
    // the recharge.
    ScreenDriver::tap(promptButton("buyButton"));
    ASSERT_TRUE(waitFor([&] { return LearnScreenOpener::isLearnScreen(top()); }));
    const auto charges = requestsTo(TeachingEndpoints::kColumnPointsRole, TeachingEndpoints::kColumnCharge);
    ASSERT_EQ(charges.size(), 1);
    EXPECT_EQ(order(charges.first()), (QStringList{"columnName", "moduleName", "moduleType", "totalIntegral", "userCode",
                                                   "integralDetailType", "columnCode"}));
    EXPECT_EQ(value(charges.first(), "columnName"), "识字第二课");
    EXPECT_EQ(value(charges.first(), "moduleName"), "识字启蒙");
    // The charge carries the full 30, not the discount of 24 that the check also returned.
    EXPECT_EQ(value(charges.first(), "totalIntegral"), "30");
    EXPECT_EQ(value(charges.first(), "integralDetailType"), "2");
    EXPECT_EQ(list->prompt(), nullptr) << "a charge with a reply removes the prompt";
    // Bought: the next check answers "1" and the learning screen opens straight away.
    nav->popViewControllerAnimated(false);
    // The pop has to finish first, or the wait below could be satisfied by the learning screen
    // that is just leaving.
    testsupport::settle(50);
    tapRow(1);
    ASSERT_TRUE(waitFor([&] { return LearnScreenOpener::isLearnScreen(top()); }));
    // Requests have not been cleared since the purchase, so a count still at 1 proves that the
    // second opening was not charged.
    EXPECT_EQ(requestsTo(TeachingEndpoints::kColumnPointsRole, TeachingEndpoints::kColumnCharge).size(), 1);

    // Too few points: the buy button presents the recharge, charges nothing, the prompt stays.
    logIn("U0003");
    // The first user's charge is still recorded and would break the check for an empty list at the
    // end.
    server().clearRequests();
    openColumns(literacy());
    ASSERT_TRUE(waitForRows(3));
    tapRow(1);
    ASSERT_TRUE(waitFor([&] { return list->prompt() != nullptr; }));
    EXPECT_FALSE(list->isEnough());
    ScreenDriver::tap(promptButton("buyButton"));
    ASSERT_TRUE(waitFor([&] { return presentedRoot<PayViewController>() != nullptr; }));
    EXPECT_NE(list->prompt(), nullptr);
    EXPECT_TRUE(requestsTo(TeachingEndpoints::kColumnPointsRole, TeachingEndpoints::kColumnCharge).isEmpty());
}

TEST_F(ColumnListViewControllerTest, AChargeWithoutReplyKeepsThePromptAndABuyInFlightDoesNothing)
{
    logIn("U0004");
    openColumns(literacy());
    ASSERT_TRUE(waitForRows(3));
    tapRow(1);
    ASSERT_TRUE(waitFor([&] { return list->prompt() != nullptr; }));
    // The delay keeps the first charge unanswered long enough for the second tap to arrive, and
    // the missing reply then leads to the failure path.
    server().setReply(TeachingEndpoints::kColumnPointsRole, "POST", TeachingEndpoints::kColumnCharge, noReply().withDelay(300));
    // Settling after the tap could let the first charge finish, and the second tap would then no
    // longer meet one in flight.
    ScreenDriver::tap(promptButton("buyButton"), ScreenDriver::AfterTap::DoNotSettle);
    ScreenDriver::tap(promptButton("buyButton"), ScreenDriver::AfterTap::DoNotSettle);
    ASSERT_TRUE(waitFor([&] { return alertWithMessage("网络异常，请稍候再试。") != nullptr; }));
    EXPECT_EQ(requestsTo(TeachingEndpoints::kColumnPointsRole, TeachingEndpoints::kColumnCharge).size(), 1) << "the second tap came while the first was in flight";
    EXPECT_NE(list->prompt(), nullptr);
    EXPECT_EQ(top(), list.data());
    alertWithMessage("网络异常，请稍候再试。")->pressButton(0);
    // Cancel removes the prompt.
    ScreenDriver::tap(promptButton("cancelButton"));
    // The prompt must still be usable after the failed charge, so cancelling it is tried on the
    // same prompt.
    EXPECT_TRUE(waitFor([&] { return list->prompt() == nullptr; }));
}

TEST_F(ColumnListViewControllerTest, LoggedOutAPricedColumnAsksForTheLoginAndSendsNothing)
{
    openColumns(literacy());
    ASSERT_TRUE(waitForRows(3));
    tapRow(1);
    ASSERT_TRUE(waitFor([&] { return presentedRoot<LoginViewController>() != nullptr; }));
    // Leaves time for a check sent alongside the login screen to show up; asserting at once could
    // miss it.
    testsupport::settle(100);
    EXPECT_TRUE(requestsTo(TeachingEndpoints::kColumnPointsRole, TeachingEndpoints::kColumnCheck).isEmpty());
    EXPECT_EQ(top(), list.data());
}

TEST_F(ColumnListViewControllerTest, AnEmptyOrMissingListSaysSo)
{
    struct Case {
        const char *name;
        Reply reply;
        const char *toast;
        bool tableShown;
    };
    const QList<Case> cases{
        {"an empty list", Reply::json(QVariantList{}), "没有数据", false},
        {"an object for the list", Reply::json(QVariantMap{{"COLUMNSCODE", "C1"}}), "没有数据", false},
        {"no reply", noReply(), "网络不给力", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(TeachingEndpoints::kCatalogueRole, "GET", TeachingEndpoints::kColumns, c.reply);
        openColumns(module("M03", "安全读本", "03"));
        EXPECT_TRUE(waitForToast(c.toast));
        EXPECT_EQ(list->tableView()->isVisible(), c.tableShown);
        // Moves the test clock on so that the toast goes. The first two cases expect the same
        // text, and a toast left over from one would satisfy the other.
        clock->advance(2000);
    }
}

TEST_F(ColumnListViewControllerTest, TheTrialOpensTheLearningScreenWithoutLoginOrCharge)
{
    openColumns(literacy());
    ASSERT_TRUE(waitForRows(3));
    // The trial button is tapped by its text and not through a row, so no column is chosen. That
    // is why the learning screen has none below.
    ASSERT_TRUE(ScreenDriver::tapText("试用"));
    ASSERT_TRUE(waitFor([&] { return LearnScreenOpener::isLearnScreen(top()); }));
    EXPECT_EQ(qobject_cast<LearnViewController *>(top())->columnModel(), nullptr) << "the trial has no column";
    // The words that ship with the application, read from GB 18030.
    const QVariantList words = LearnScreenOpener::trialWords().toList();
    ASSERT_FALSE(words.isEmpty());
    EXPECT_EQ(words.first().typeId(), QMetaType::QVariantMap);
    // Nothing may be presented over the stack, which rules out the login screen although no user
    // has logged in.
    EXPECT_EQ(presented(), nullptr);
    EXPECT_TRUE(requestsTo(TeachingEndpoints::kColumnPointsRole, TeachingEndpoints::kColumnCheck).isEmpty());
}

} // namespace
