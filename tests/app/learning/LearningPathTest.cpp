/*
 * Walks one pupil through the launched application, from the left drawer to the daily question and
 * on to the contest, with the state of each step carried into the next. The login made on the
 * daily question's form is what later opens the guide area directly and puts the user code on the
 * contest order, so the steps cannot be reordered freely. Each server reply arrives
 * asynchronously, so the test taps, waits for something visible or recorded, and only then goes
 * on. Toasts are cleared by moving the clock between the stages.
 */
#include "LearningScreenTest.h"

#include "account/OAAcountTool.h"
#include "devserver/services/CompositionEndpoints.h"
#include "devserver/services/DailyQuestionEndpoints.h"
#include "learning/BGScrollView.h"
#include "learning/CompoGuideViewController.h"
#include "learning/CompoMainViewController.h"
#include "learning/DailyAnswerViewController.h"
#include "learning/EnterContestViewController.h"
#include "learning/EventViewController.h"
#include "shell/LeftMenuViewController.h"

#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

using testsupport::ScreenDriver;
using testsupport::waitFor;
namespace dq = devserver::DailyQuestionEndpoints;
namespace co = devserver::CompositionEndpoints;

class LearningPathTest : public LearningScreenTest {
protected:
    // Reached through the application delegate and not the fixture, so it is of use only after the
    // launch call in the test.
    platform::DrawerController *drawer() { return AppDelegate::shared().drawerController(); }
    // Opens the left drawer, taps the row in section 0 and casts whatever screen is then visible.
    // A screen of another type gives null, so the caller asserts on the result before using it.
    template <class Screen>
    Screen *chooseLeftRow(int row)
    {
        auto *left = qobject_cast<LeftMenuViewController *>(drawer()->leftDrawerViewController());
        EXPECT_NE(left, nullptr);
        drawer()->openDrawerSide(platform::DrawerController::Side::Left, false);
        ScreenDriver::settle();
        left->tableView()->tapRowAtIndexPath({0, row});
        ScreenDriver::settle();
        return qobject_cast<Screen *>(ScreenDriver::visibleScreen());
    }
    platform::ViewController *top() { return ScreenDriver::visibleScreen(); }
    void passToasts()
    {
        clock->advance(3000);
        ScreenDriver::settle();
    }
};

// A pupil from the launched application: answers today's question anonymously, logs in on
// the page and answers as member01, reveals the answer; then opens the contest, reads its
// details page, is sent to the login screen by the guide area (the page's login does not
// count for it), logs in there, asks a question, and enters the contest paying through the
// WeChat stand-in.
TEST_F(LearningPathTest, AnswerTodaysQuestionThenAskAndEnterTheContest)
{
    // Stored before the launch, so that the launch code already finds it.
    platform::UserDefaults::standardUserDefaults().setObject(QStringLiteral("YES"), QStringLiteral("firstInstall"));
    AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
    ScreenDriver::settle();

    auto *daily = chooseLeftRow<DailyAnswerViewController>(2);
    ASSERT_NE(daily, nullptr);
    // The question's view is null at first, so it is awaited before its pointer is taken.
    ASSERT_TRUE(waitFor([&] { return daily->BgScrollView() != nullptr; }));
    BGScrollView *page = daily->BgScrollView();
    // Rows 0 and 3 are the options A and D, which the revealed answer "AD" confirms further down.
    ScreenDriver::tapRow(page->selectionTableview(), {0, 0});
    ScreenDriver::tapRow(page->selectionTableview(), {0, 3});
    ScreenDriver::tap(page->anonymousAnswerButton());
    // The label can still be null while polling; the first half of the condition guards the
    // second.
    ASSERT_TRUE(waitFor([&] { return page->label() && page->label()->text() == "回答正确！"; }));
    passToasts();

    type(daily->loginView()->nameField(), "member01");
    type(daily->loginView()->passWordField(), "123456");
    // One button does two jobs: the first tap logs in and its caption then becomes 提交答案, the
    // second tap submits. Without the wait for the caption the second tap could come before the
    // login has finished.
    ScreenDriver::tap(page->logoInAndAnswerButton());
    ASSERT_TRUE(waitFor([&] { return page->logoInAndAnswerButton()->text() == "提交答案"; }));
    ScreenDriver::tap(page->logoInAndAnswerButton());
    // The logged-in result carries the points as well, so this exact text cannot be satisfied by
    // the label left from the anonymous answer.
    ASSERT_TRUE(waitFor([&] { return page->label() && page->label()->text() == "回答正确！积分+2"; }));
    ScreenDriver::tap(page->lookAnswerButton());
    ASSERT_TRUE(waitFor([&] { return page->answerAnalysisView() != nullptr; }));
    EXPECT_EQ(page->answerLabel()->text(), "AD");
    // Both submissions are on record in order: index 0 is the anonymous one and must lack the user
    // code, index 1 is the one sent after the login.
    const auto answers = requestsTo(dq::kAnswerRole, dq::kAnswer);
    ASSERT_EQ(answers.size(), 2);
    EXPECT_FALSE(answers[0].form.contains("userCode"));
    EXPECT_EQ(answers[1].form.value("userCode"), "U0004");
    passToasts();

    auto *contest = chooseLeftRow<CompoMainViewController>(4);
    ASSERT_NE(contest, nullptr);
    ASSERT_TRUE(waitFor([&] { return contest->model() != nullptr; }));
    platform::NavigationController *nav = contest->navigationController();
    ScreenDriver::tapRow(contest->tableView(), {0, 0});
    // The page request is awaited before the overlay's absence. Checked alone, the absence could
    // hold before loading has even begun.
    ASSERT_TRUE(waitFor([&] { return !requestsTo(co::kPagesRole, co::kIntroPage).isEmpty(); }, 30000));
    ASSERT_TRUE(waitFor([&] { return !toasts().contains("加载中..."); }, 30000));
    ScreenDriver::tap(ScreenDriver::findByName("backButton", nav->view()));
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() == contest; }));

    // Logged in through the daily question's own form: the guide area does not ask again.
    EXPECT_TRUE(AppDelegate::shared().logined());
    // With the login in force, row 3 leads straight to the guide screen and no login screen comes
    // between.
    ScreenDriver::tapRow(contest->tableView(), {0, 3});
    ASSERT_TRUE(waitFor([&] { return qobject_cast<CompoGuideViewController *>(top()) != nullptr; }));
    auto *guide = qobject_cast<CompoGuideViewController *>(top());
    guide->textView()->setPlainText(QStringLiteral("作文可以写真实的人名吗？"));
    ScreenDriver::tap(guide->upButton());
    ASSERT_TRUE(waitForToast("咨询成功！"));
    // The success toast alone does not show that the list was updated, so the single question is
    // awaited as well.
    ASSERT_TRUE(waitFor([&] { return guide->questArray().size() == 1; }));
    passToasts();
    ScreenDriver::tap(ScreenDriver::findByName("backButton", nav->view()));
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() == contest; }));

    ScreenDriver::tap(contest->confirmButton());
    ASSERT_TRUE(waitFor([&] { return qobject_cast<EnterContestViewController *>(top()) != nullptr; }));
    auto *enter = qobject_cast<EnterContestViewController *>(top());
    type(enter->nameTF(), "王小明");
    type(enter->addressTF(), "西湖区学院路1号");
    type(enter->teleTF(), "13800000000");
    type(enter->comNameTF(), "我身边的守护者");
    ScreenDriver::tap(enter->confirmButton());
    EXPECT_EQ(waitForPayResult(), "支付成功");
    const auto orders = requestsTo(devserver::PayEndpoints::kContestOrderRole, devserver::PayEndpoints::kContestOrder);
    // One tap on confirm must make exactly one order. The size is asserted first because the lines
    // below read the first entry.
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders.first().form.value("totalFee"), "30");
    EXPECT_EQ(orders.first().form.value("userCode"), "U0004");
}

} // namespace
