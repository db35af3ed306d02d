/*
 * Runs the daily question page inside the whole application and changes the login around it: from
 * the right menu, from the page's own form, and before launch. One button does two jobs, logging
 * in with the form or sending the ticked answer, and its text shows which one is due. Each test
 * changes the login in one place and checks that the form, the button and the user code in later
 * requests follow. The page must have loaded its question before the helpers that read it are
 * used.
 */
#include "LearningScreenTest.h"

#include "account/AccountSession.h"
#include "account/LoginView.h"
#include "account/LoginViewController.h"
#include "account/OAAcountTool.h"
#include "devserver/services/DailyQuestionEndpoints.h"
#include "learning/AnswerOptionCell.h"
#include "learning/BGScrollView.h"
#include "learning/DailyAnswerViewController.h"
#include "books/BookDetailViewController.h"
#include "payment/BookOrderViewController.h"
#include "shell/OpenOption.h"
#include "platform/ui/ScrollView.h"
#include "devserver/services/PayEndpoints.h"
#include "shell/RightMenuViewController.h"
#include "shell/RootViewController.h"

#include "platform/kits/LocationKit.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/TableView.h"

#include <QPushButton>

namespace {

namespace DailyQuestionEndpoints = devserver::DailyQuestionEndpoints;
using devserver::PayEndpoints::kBookOrder;
using devserver::PayEndpoints::kBookOrderRole;
using testsupport::ScreenDriver;
using testsupport::waitFor;

// The daily question inside the launched application, with the right menu beside it: the
// page follows a login or a logout made in the menu while it is open.
class DailyAnswerAccountTest : public LearningScreenTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the settings below are written to the stores it
        // prepares.
        LearningScreenTest::SetUp();
        platform::LocationKit::setLocationServicesEnabled(false);
        defaults().setObject(QStringLiteral("YES"), QStringLiteral("firstInstall"));
        // Three empty functions stand in for the chat operations, so a login or logout in these
        // tests does nothing there.
        AccountSession::setChatOperations({[] {}, [] {}, [] {}});
    }

    platform::DrawerController *drawer() { return AppDelegate::shared().drawerController(); }

    // Launches, taps 每日一题 in the home menu and waits for the page.
    void openFromHome()
    {
        // The launch builds the drawer and the home screen, so a login meant to exist from the
        // start must be stored before this call.
        AppDelegate::shared().applicationDidFinishLaunchingWithOptions();
        ScreenDriver::settle();
        auto *home = qobject_cast<RootViewController *>(drawer()->centerViewController());
        ASSERT_NE(home, nullptr);
        ScreenDriver::tapRow(home->tableView(), {1, 0});
        ScreenDriver::settle();
        screen = qobject_cast<DailyAnswerViewController *>(ScreenDriver::visibleScreen());
        ASSERT_NE(screen, nullptr);
        // The scroll view is null until the page has built its question. page() and answerButton()
        // use it without a check, so this wait makes them usable.
        ASSERT_TRUE(waitFor([&] { return screen->BgScrollView() != nullptr; }));
        ScreenDriver::settle();
    }
    // Leaves the menu open, and returns null if the right side holds another kind of controller.
    // Callers check the result with an ASSERT before using it.
    RightMenuViewController *openRightMenu()
    {
        ScreenDriver::tap(ScreenDriver::findByName("rightDrawerButton", screen->navigationController()->view()));
        ScreenDriver::settle();
        EXPECT_EQ(drawer()->openSide(), platform::DrawerController::Side::Right);
        return qobject_cast<RightMenuViewController *>(drawer()->rightDrawerViewController());
    }
    // The drawer has to be shut before the page under it can be tapped again.
    void closeMenu()
    {
        drawer()->closeDrawerAnimated(true);
        ScreenDriver::settle();
        ASSERT_EQ(drawer()->openSide(), platform::DrawerController::Side::None);
    }
    void logOutInMenu()
    {
        RightMenuViewController *menu = openRightMenu();
        ASSERT_NE(menu, nullptr);
        ScreenDriver::tapRow(menu->tableView(), {0, 1}); // 退出登录
        ScreenDriver::settle();
        ASSERT_NE(alertTitled("提示"), nullptr);
        // The button is looked up inside the alert, so that a 确定 elsewhere on the screen is not
        // tapped instead. The logout takes effect only after this answer.
        ScreenDriver::tap(ScreenDriver::findOne("确定", alertTitled("提示")));
        ScreenDriver::settle();
        closeMenu();
    }
    BGScrollView *page() const { return screen->BgScrollView(); }
    QPushButton *answerButton() const { return page()->logoInAndAnswerButton(); }
    // The form may not exist or may be there but hidden; both count as not shown.
    bool formShown() const { return screen->loginView() && screen->loginView()->isVisible(); }
    QList<devserver::Request> answers() { return requestsTo(DailyQuestionEndpoints::kAnswerRole, DailyQuestionEndpoints::kAnswer); }

    QPointer<DailyAnswerViewController> screen;
};

TEST_F(DailyAnswerAccountTest, ALogoutInTheMenuBringsBackTheFormAndTheButtonLogsIn)
{
    // Stores the login directly, without a request, and before the launch, so the page opens for a
    // known user and no form is shown.
    AccountSession::didLogin("member01", "123456",
                             {{"loginState", 1}, {"userCode", "U0004"}, {"userName", "member01"}, {"userRealName", "张老师"}});
    openFromHome();
    ASSERT_EQ(answerButton()->text(), "提交答案");
    ASSERT_FALSE(formShown());

    logOutInMenu();
    // The stored user must be gone first; otherwise the button's text would say nothing about a
    // logout.
    ASSERT_TRUE(OAAcountTool::getOAUserCode().isNull());
    EXPECT_EQ(answerButton()->text(), "登录并答题");
    ASSERT_TRUE(formShown());
    EXPECT_GE(page()->buttonsView()->y(), screen->loginView()->geometry().bottom()) << "the buttons below the form";

    // Tick A and press the button: it logs in with the form (here empty), sends no answer.
    ScreenDriver::tapRow(page()->selectionTableview(), {0, 0});
    ScreenDriver::tap(answerButton());
    // The empty form is still sent to the server. The toast is its refusal, which the single
    // request counted next confirms.
    ASSERT_TRUE(waitForToast("用户名或密码错误"));
    EXPECT_EQ(requestsTo("oa", "/velt_oa//retailUserManager/userLoginToInterface.action").size(), 1);
    EXPECT_TRUE(answers().isEmpty());

    // The form works: logged in from it, the same tap sends the answer under the user.
    clock->advance(3000);
    // The form is filled only now, after the failed try, which shows that it can still be used
    // after a refusal.
    type(screen->loginView()->nameField(), "member01");
    type(screen->loginView()->passWordField(), "123456");
    ScreenDriver::tap(answerButton());
    // The changed text is the sign that the login is through. Tapping earlier would press the
    // button while it still means logging in.
    ASSERT_TRUE(waitFor([&] { return answerButton()->text() == "提交答案"; }));
    ScreenDriver::tap(answerButton());
    ASSERT_TRUE(waitFor([&] { return answers().size() == 1; }));
    EXPECT_EQ(answers().first().form.value("userCode"), "U0004");
    // A is the row ticked before the login, so the choice has to outlast the failed try, the login
    // and the change of the form.
    EXPECT_EQ(answers().first().form.value("userAnswer"), "A");
}

TEST_F(DailyAnswerAccountTest, ALoginInTheMenuHidesTheFormAndAnswersAsTheUser)
{
    openFromHome();
    ASSERT_TRUE(formShown());
    ASSERT_EQ(answerButton()->text(), "登录并答题");

    RightMenuViewController *menu = openRightMenu();
    ASSERT_NE(menu, nullptr);
    ScreenDriver::tapRow(menu->tableView(), {0, 0}); // 立即登录
    ScreenDriver::settle();
    // The login is searched for under what the menu has presented, and visibleScreenIn finds the
    // screen on top inside it.
    auto *login = qobject_cast<LoginViewController *>(ScreenDriver::visibleScreenIn(menu->presentedViewController()));
    ASSERT_NE(login, nullptr);
    type(login->nameTextFiled(), "member01");
    type(login->passWordTestFiled(), "123456");
    ScreenDriver::tap(ScreenDriver::findByName("loginButton", login->view()));
    ASSERT_TRUE(waitFor([&] { return OAAcountTool::getOAUserCode() == "U0004"; }));
    // The user code is stored while the login may still be on screen, so its closing gets a wait
    // of its own before the menu is shut.
    ASSERT_TRUE(waitFor([&] { return menu->presentedViewController() == nullptr; }));
    closeMenu();

    EXPECT_EQ(answerButton()->text(), "提交答案");
    EXPECT_FALSE(formShown());
    // With the form hidden the buttons move up to 15 below the question; the + 1 is there because
    // bottom() is the last row inside the rectangle.
    EXPECT_EQ(page()->buttonsView()->y(), page()->questionView()->geometry().bottom() + 1 + 15);
    ScreenDriver::tapRow(page()->selectionTableview(), {0, 1});
    ScreenDriver::tap(answerButton());
    ASSERT_TRUE(waitFor([&] { return answers().size() == 1; }));
    EXPECT_EQ(answers().first().form.value("userCode"), "U0004");
    // The menu's login does not show up under this address, so the list holds the logins made with
    // the page's form and nothing else.
    EXPECT_TRUE(requestsTo("oa", "/velt_oa//retailUserManager/userLoginToInterface.action").isEmpty())
        << "no inline login: the menu's was enough";

    // And out again: the form comes back.
    logOutInMenu();
    EXPECT_TRUE(formShown());
    EXPECT_EQ(answerButton()->text(), "登录并答题");
}

// Logged in through the page's own form, a person is logged in everywhere: the book order's
// 提交订单 sends the order under the user instead of bringing up the login screen.
TEST_F(DailyAnswerAccountTest, AnInlineLoginCountsAsLoggedInForTheBookOrder)
{
    openFromHome();
    ASSERT_TRUE(formShown());
    type(screen->loginView()->nameField(), "member01");
    type(screen->loginView()->passWordField(), "123456");
    ScreenDriver::tap(answerButton()); // 登录并答题
    ASSERT_TRUE(waitFor([&] { return answerButton()->text() == "提交答案"; }));
    // Checked before leaving the page: the later steps rest on the login being stored for the
    // whole application, not just in this page.
    ASSERT_EQ(OAAcountTool::getOAUserCode(), "U0004");

    ASSERT_TRUE(OpenOption::open("book-detail"));
    ASSERT_TRUE(waitFor([] { return dynamic_cast<BookDetailViewController *>(ScreenDriver::visibleScreen()); }));
    ScreenDriver::settle();
    // The wait above has just proved the cast, so its result is used directly.
    ScreenDriver::tap(dynamic_cast<BookDetailViewController *>(ScreenDriver::visibleScreen())->buyButton());
    ASSERT_TRUE(waitFor([] { return dynamic_cast<BookOrderViewController *>(ScreenDriver::visibleScreen()); }));
    ScreenDriver::settle();
    auto *order = dynamic_cast<BookOrderViewController *>(ScreenDriver::visibleScreen());
    // Key strokes go to the widget with the focus, which needs an active window. Each field is
    // then clicked before typing to give it that focus.
    ScreenDriver::activateWindow();
    for (auto [field, text] : {std::pair{order->consiTF(), "wang"}, std::pair{order->teleTF(), "13800000000"},
                               std::pair{order->postNumTF(), "310000"}, std::pair{order->addressTF(), "wensan 1"}}) {
        ScreenDriver::click(field);
        ScreenDriver::typeKeys(QString::fromLatin1(text));
    }
    // The order button stands at the end of a long form, and a click needs it on show.
    order->scrollView()->setContentOffset(order->scrollView()->maximumOffset());
    ScreenDriver::settle();
    ScreenDriver::click(order->orderButton()); // 提交订单
    // Waits for either outcome, the order sent or the login screen shown. A wrong turn then fails
    // at once with its reason instead of running into the time limit.
    ASSERT_TRUE(waitFor([&] { return !requestsTo(kBookOrderRole, kBookOrder).isEmpty()
                                     || dynamic_cast<LoginViewController *>(ScreenDriver::visibleScreen()); }));
    EXPECT_EQ(dynamic_cast<LoginViewController *>(ScreenDriver::visibleScreen()), nullptr) << "asked to log in again";
    // An ASSERT, because the next line calls first() on the list. One click must also send exactly
    // one order.
    ASSERT_EQ(requestsTo(kBookOrderRole, kBookOrder).size(), 1);
    EXPECT_EQ(requestsTo(kBookOrderRole, kBookOrder).first().form.value("userCode"), "U0004");
}

} // namespace
