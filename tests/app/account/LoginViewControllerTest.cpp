/*
 * Exercises the login screen from typed input to stored state: what is sent to the server, what is
 * written to defaults and keychain, which messages appear and when the screen closes. The fixture
 * keeps the current screen in a member that open() sets, and the other helpers work on it, so
 * open() comes first in each test. Most tests drive the widgets directly; the last two go through
 * the window to include focus changes. Toasts run out on the fixture's clock, which the tests
 * advance between cases.
 */
#include "AccountScreenTest.h"

#include "account/AnswerRegisterViewController.h"
#include "account/LoginViewController.h"
#include "account/OAAcountTool.h"
#include "platform/app/Application.h"
#include "platform/app/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewTag.h"

#include <QTest>

#include <QPushButton>

#include "devserver/services/AccountEndpoints.h"

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

namespace AccountEndpoints = devserver::AccountEndpoints;

const QString kLoginPath = AccountEndpoints::kCmsLogin;

class LoginViewControllerTest : public AccountScreenTest {
protected:
    // Replaces the remembered screen, so a test can open the screen several times and the helpers
    // follow the newest one.
    LoginViewController *open()
    {
        login = presentScreen(new LoginViewController);
        return login;
    }
    void fill(const QString &name, const QString &password)
    {
        type(login->nameTextFiled(), name);
        type(login->passWordTestFiled(), password);
    }
    void tapLogin() { ScreenDriver::tap(ScreenDriver::findByName("loginButton", login->view())); }
    // The click alone, with no events run after it: the overlay shown by the tap is read
    // before the login reply can arrive and take it away.
    void clickLoginOnly()
    {
        QWidget *button = ScreenDriver::findByName("loginButton", login->view());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    bool isPresented() { return host && host->presentedViewController() != nullptr; }
    // A QPointer, because a successful login or a step back dismisses the screen; it turns null if
    // the screen is deleted instead of dangling.
    QPointer<LoginViewController> login;
};

TEST_F(LoginViewControllerTest, SuccessSendsTrimmedLowerNameStoresAndCloses)
{
    int connects = 0;
    AccountSession::ChatOperations ops;
    // Just the connect operation is given, and it counts calls, so the test sees the chat being
    // asked to connect without needing a chat server.
    ops.connect = [&] { ++connects; };
    AccountSession::setChatOperations(ops);
    int posted = 0;
    // Serves as the key under which the callback is registered. It is removed at the end of the
    // test because the callback writes to a local counter.
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, "LoginINandOUT", [&](const auto &) { ++posted; });

    open();
    EXPECT_EQ(login->title(), "登录");
    EXPECT_EQ(platform::ViewTag::tag(login->nameTextFiled()), 200);
    EXPECT_EQ(platform::ViewTag::tag(login->passWordTestFiled()), 201);
    fill("  Member01 ", "123456");
    clickLoginOnly();
    EXPECT_TRUE(toasts().contains("正在登录"));
    ASSERT_TRUE(waitFor([&] { return !isPresented(); }));

    const auto sent = requestsTo("cms", kLoginPath);
    ASSERT_EQ(sent.size(), 1);
    // Compares the whole form, so an extra field would fail too. "  Member01 " has become
    // "member01" by trimming and lowering.
    EXPECT_EQ(sent[0].form, (QVariantMap{{"userName", "member01"}, {"password", "123456"}}));
    EXPECT_EQ(OAAcountTool::getOAUserCode(), "U0004");
    // The stored name is the one that was sent, not the one that was typed.
    EXPECT_EQ(defaults().stringForKey("OAuserName"), "member01");
    EXPECT_EQ(defaults().stringForKey("OApassword"), "123456");
    EXPECT_TRUE(defaults().boolForKey("loginState"));
    EXPECT_EQ(defaults().stringForKey("userID"), "10004");
    platform::KeychainItemWrapper item(OAAcountTool::keychainIdentifier());
    EXPECT_EQ(item.objectForKey(platform::kSecAttrAccount).toString(), "member01");
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(posted, 1);
    // The device registration goes to the other server and may still be under way when the screen
    // closes, so it is awaited separately.
    ASSERT_TRUE(waitFor([&] {
        return !requestsTo("oa", "/velt_oa//userManager/insertMobileEquipToInterface.action").isEmpty();
    }));
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_F(LoginViewControllerTest, RefusalNoReplyAndOddRepliesKeepTheScreenAndStoreNothing)
{
    open();
    fill("member01", "wrong1");
    tapLogin();
    ASSERT_TRUE(waitForToast("用户名或密码错误"));
    EXPECT_FALSE(toasts().contains("正在登录"));
    // A refusal writes an explicit false, whereas the odd replies below leave the key absent.
    EXPECT_TRUE(defaults().contains("loginState"));
    EXPECT_FALSE(defaults().boolForKey("loginState"));
    EXPECT_TRUE(isPresented());

    // One odd server reply and the message it should lead to. A list around a valid-looking record
    // and a success without a user code both count as server faults, while an unknown state passes
    // in silence.
    struct Case {
        const char *name;
        Reply reply;
        const char *toast; // nullptr: no message at all
    };
    const Case cases[] = {
        {"dropped", Reply::drop(), "服务器故障,稍后重试"},
        {"text", Reply::json("text"), "服务器故障,稍后重试"},
        {"a list", Reply::json(QVariantList{QVariantMap{{"loginState", 1}}}), "服务器故障,稍后重试"},
        {"success without a user code", Reply::json(QVariantMap{{"loginState", 1}}), "服务器故障,稍后重试"},
        {"an unknown state", Reply::json(QVariantMap{{"loginState", 2}, {"userCode", "U9"}}), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clock->advance(2000); // earlier toasts go
        // The refusal above left false here. Without the removal, the check at the end of the loop
        // could not tell whether this reply wrote the key.
        defaults().removeObjectForKey("loginState");
        server().setReply("cms", "POST", kLoginPath, c.reply);
        // The log grows with each case, so the wait looks for one request more than before, and
        // for the progress overlay to be gone.
        const int before = int(requestsTo("cms", kLoginPath).size());
        // The fields still hold the name and password from the refusal; the prepared reply decides
        // the outcome, not the password.
        tapLogin();
        ASSERT_TRUE(waitFor([&] { return requestsTo("cms", kLoginPath).size() > before && !toasts().contains("正在登录"); }));
        testsupport::settle(100);
        if (c.toast)
            EXPECT_EQ(toasts(), QStringList{c.toast});
        else
            EXPECT_TRUE(toasts().isEmpty());
        EXPECT_FALSE(defaults().contains("loginState"));
        EXPECT_FALSE(defaults().contains("OAUserDic"));
        EXPECT_TRUE(isPresented());
    }
}

TEST_F(LoginViewControllerTest, EmptyOrBlankInputAsksForInputAndSendsNothing)
{
    open();
    // Either field being empty is enough to stop the login, and a name made of white space counts
    // as empty.
    const QPair<QString, QString> cases[] = {{"", "123456"}, {"member01", ""}, {"   ", "123456"}, {"\n ", "x"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(("name \"" + c.first + "\", password \"" + c.second + "\"").toStdString());
        // Lets the message of the previous case run out, so that the comparison below sees exactly
        // one toast.
        clock->advance(2000);
        fill(c.first, c.second);
        tapLogin();
        EXPECT_EQ(toasts(), QStringList{"请输入用户名或密码"}) << c.first.toStdString();
    }
    testsupport::settle(100);
    EXPECT_EQ(server().requestCount(), 0);
}

TEST_F(LoginViewControllerTest, ReturnKeyLogsInOrMovesToTheMissingField)
{
    open();
    fill("", "");
    // With both fields empty, Return sends nothing. Once both are filled, the same key in the name
    // field logs in, with a single request.
    QTest::keyClick(login->nameTextFiled(), Qt::Key_Return);
    EXPECT_EQ(server().requestCount(), 0);
    fill("member01", "123456");
    QTest::keyClick(login->nameTextFiled(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !isPresented(); }));
    EXPECT_EQ(requestsTo("cms", kLoginPath).size(), 1);
}

TEST_F(LoginViewControllerTest, RememberBoxAndKeychainPrefill)
{
    {
        // Written before the screen opens, since the fields are filled from the keychain as it
        // opens.
        platform::KeychainItemWrapper item(OAAcountTool::keychainIdentifier());
        item.setObject(QString("Member01"), platform::kSecAttrAccount);
        item.setObject(QString("123456"), platform::kSecValueData);
    }
    open();
    EXPECT_TRUE(login->isRemember()); // absent key counts as ticked
    // The name is shown as stored, capital included.
    EXPECT_EQ(login->nameTextFiled()->text(), "Member01");
    EXPECT_EQ(login->passWordTestFiled()->text(), "123456");
    EXPECT_EQ(login->rememberBtn()->geometry(), QRect(21, 304, 22, 22));

    ScreenDriver::tap(login->rememberBtn());
    EXPECT_FALSE(login->isRemember());
    // Clearing the box stores an empty text and keeps the key. Removing the key would make the box
    // ticked again at the next opening, because an absent key counts as ticked.
    EXPECT_EQ(defaults().objectForKey("rememberState").toString(), "");
    EXPECT_TRUE(defaults().contains("rememberState"));
    login->backAction();
    ScreenDriver::settle();
    ASSERT_FALSE(isPresented());

    open();
    EXPECT_FALSE(login->isRemember());
    // The keychain still holds Member01 and its password; the cleared box is what keeps the fields
    // empty.
    EXPECT_TRUE(login->nameTextFiled()->text().isEmpty());
    EXPECT_TRUE(login->passWordTestFiled()->text().isEmpty());
    // A login with the box cleared still writes the keychain item.
    fill("join01", "123456");
    tapLogin();
    ASSERT_TRUE(waitFor([&] { return !isPresented(); }));
    platform::KeychainItemWrapper item(OAAcountTool::keychainIdentifier());
    EXPECT_EQ(item.objectForKey(platform::kSecAttrAccount).toString(), "join01");

    open();
    ScreenDriver::tap(login->rememberBtn());
    EXPECT_TRUE(login->isRemember());
    EXPECT_EQ(defaults().stringForKey("rememberState"), "isRemember");
}

TEST_F(LoginViewControllerTest, KeyboardAvoidanceAndRegisterLink)
{
    open();
    const int h = platform::Application::sharedApplication().screenSize().height();
    // Posts the notification by hand with a keyboard 400 high at the bottom edge, so no real
    // keyboard is needed.
    platform::NotificationCenter::defaultCenter().postNotificationName(
        platform::Keyboard::willShowNotification(), {},
        {{platform::Keyboard::frameEndKey(), QRect(0, h - 400, 320, 400)}});
    EXPECT_EQ(login->keyboardHeight(), 400);
    login->textFieldDidBeginEditing(login->passWordTestFiled());
    const int y = login->passWordTestFiled()->geometry().y();
    // The field's top plus 60 of room and the keyboard, less the visible height below the 64 of
    // the bar. On a screen 568 high with the field at y 240 that is 240 + 60 + 400 - 504 = 196,
    // and the scroll offset becomes 296.
    const int overshoot = y + 60 + 400 - (h - 64);
    // If the field already fitted above the keyboard, the test would say nothing about scrolling,
    // so it stops here.
    ASSERT_GT(overshoot, 0);
    ASSERT_TRUE(waitFor([&] { return login->scrollView()->contentOffset() == QPoint(0, overshoot + 100); }));
    platform::NotificationCenter::defaultCenter().postNotificationName(platform::Keyboard::willHideNotification());
    EXPECT_EQ(login->scrollView()->contentOffset(), QPoint(0, 0));

    ScreenDriver::tap(ScreenDriver::findByName("registerButton", login->view()));
    ScreenDriver::settle();
    // The registration is pushed onto the login's own navigation stack, so it is found as the top
    // controller there.
    EXPECT_TRUE(qobject_cast<AnswerRegisterViewController *>(login->navigationController()->topViewController()));
}

// Through the window, as a person does it: tap a field, type, tap the next, type, tap 登录
// once. Each tap must do what it shows while the other field holds the focus.
TEST_F(LoginViewControllerTest, OneTapEachThroughTheWindowLogsIn)
{
    open();
    // Qt gives keyboard focus to a widget of the active window, so the typed keys would not reach
    // the fields without this.
    ScreenDriver::activateWindow();
    ScreenDriver::click(login->nameTextFiled());
    ScreenDriver::typeKeys("member01");
    ScreenDriver::click(login->passWordTestFiled());
    ScreenDriver::typeKeys("123456");
    EXPECT_EQ(login->nameTextFiled()->text(), "member01");
    EXPECT_EQ(login->passWordTestFiled()->text(), "123456");
    ScreenDriver::click(ScreenDriver::findByName("loginButton", login->view()));
    ASSERT_TRUE(waitFor([&] { return !isPresented(); }));
    // Exactly one request: the focus leaving the password field must not send a second login.
    EXPECT_EQ(requestsTo("cms", kLoginPath).size(), 1);
}

// Through the window: with the password field being edited, one tap on 注册 opens the
// registration.
TEST_F(LoginViewControllerTest, OneTapOnRegisterWhileAFieldIsEditedOpensTheRegistration)
{
    open();
    ScreenDriver::activateWindow();
    ScreenDriver::click(login->passWordTestFiled());
    // The case under test is a tap while the field holds the focus, so that is made sure of first.
    ASSERT_TRUE(login->passWordTestFiled()->hasFocus());
    ScreenDriver::click(ScreenDriver::findByName("registerButton", login->view()));
    EXPECT_TRUE(qobject_cast<AnswerRegisterViewController *>(login->navigationController()->topViewController()));
}

} // namespace
