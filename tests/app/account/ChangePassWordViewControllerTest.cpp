/*
 * Drives the change-password form through its checks, its request and the replies it can get. The
 * fixture logs a member in, shows the personal centre and pushes the form on top, so each test
 * starts with a screen to pop back to. Tests fill the three fields, confirm, then watch the form's
 * guarded pointer turn null for a pop, or the navigation's top screen for a form that stays. What
 * the user is told after a pop is read from the centre's view. The stored password and a real
 * login request then show which password counts.
 */
#include "ProfileScreenTest.h"

#include "account/ChangePassWordViewController.h"
#include "account/PersonalCenterViewController.h"
#include "data/DOVDataService.h"

#include <QPointer>

#include "devserver/services/AccountEndpoints.h"
#include "devserver/services/ProfileEndpoints.h"

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

namespace AccountEndpoints = devserver::AccountEndpoints;
namespace ProfileEndpoints = devserver::ProfileEndpoints;

const QString kPassword = AccountEndpoints::kChangePassword;
const QString kPasswordProfile = ProfileEndpoints::kView;
const QString kPasswordLogin = AccountEndpoints::kCmsLogin;

class ChangePassWordTest : public ProfileScreenTest {
protected:
    void SetUp() override
    {
        ProfileScreenTest::SetUp();
        storeLogin();
        // The centre sits below the form for the whole test: it is where a pop lands, and its view
        // carries the toast once the form is destroyed.
        centre = showInNavigation(new PersonalCenterViewController);
        screen = new ChangePassWordViewController;
        nav->pushViewController(screen, false);
        ScreenDriver::settle();
    }

    void fill(const QString &oldPass, const QString &newPass, const QString &again)
    {
        screen->oldPassTF()->setText(oldPass);
        screen->userpassTF()->setText(newPass);
        screen->againPassTF()->setText(again);
    }

    // Logs in through the data service and blocks until the answer comes. A missing key or an
    // answer that is not a map reads as 0, the same value a refused login gives, so a caller
    // expecting 0 also relies on the wait above the return having succeeded.
    qint64 loginState(const QString &name, const QString &password)
    {
        QVariant answer;
        bool done = false;
        DOVDataService::requestWithURL("/retailUserManager/userLoginToInterface.action",
                                       {{"userName", name}, {"password", password}}, "POST", [&](const QVariant &r) {
                                           answer = r;
                                           done = true;
                                       });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return answer.toMap().value("loginState").toLongLong();
    }

    PersonalCenterViewController *centre = nullptr;
    // Turns null by itself when the popped form is deleted, so the tests wait on isNull() to
    // detect the close. After that, nothing may be read through it.
    QPointer<ChangePassWordViewController> screen;
};

} // namespace

TEST_F(ChangePassWordTest, ChecksInOrderAndSendsNothingOnAFailure)
{
    struct Case {
        QString oldPass, newPass, again, message;
    };
    // The rows follow the order of the checks: an empty field wins over a mismatch, and a mismatch
    // wins over the pattern. "abc12" against "abc123" is both too short and different, and must
    // report the difference.
    const QList<Case> cases{
        {"123456", "", "", "请确保信息填写完整"},
        {"123456", "abc123", "", "请确保信息填写完整"},
        {"", "abc123", "abc123", "请确保信息填写完整"},
        {"123456", "abc12", "abc123", "密码前后不一致"},     // mismatch before the pattern
        {"123456", "abc12", "abc12", "请输入正确的密码"},    // five characters
        {"123456", "abc12!x", "abc12!x", "请输入正确的密码"}, // last six include "!"
        {"123456", "密码abc12", "密码abc12", "请输入正确的密码"},
        // The whole password must match, as at registration.
        {"123456", "!!abc123", "!!abc123", "请输入正确的密码"},
        {"123456", "!!xyz999999", "!!xyz999999", "请输入正确的密码"},
        {"123456", "长密码abcdef", "长密码abcdef", "请输入正确的密码"},
        {"123456", "abc123456", "abc123456", "请输入正确的密码"},   // nine characters
        {"123456", "abc 123", "abc 123", "请输入正确的密码"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ChangePassWordViewController::validationMessage(c.oldPass, c.newPass, c.again), c.message)
            << c.newPass.toStdString();
    }
    // Lengths 6, 8, 8 and 7 pass, while 5 and 9 fail above. Digits alone are enough, capitals
    // count as letters, and the one-character old password shows that the pattern applies to the
    // new one only.
    for (const QString ok : {"abc123", "abcd1234", "12345678", "ABCdef1"})
        EXPECT_EQ(ChangePassWordViewController::validationMessage("o", ok, ok), "") << ok.toStdString();

    fill("123456", "abc12", "abc123");
    press(screen->confirmButton());
    EXPECT_TRUE(toasts().contains("密码前后不一致"));
    // Leaves time for a stray request to reach the server; checking the log straight after the tap
    // could pass too early.
    testsupport::settle();
    EXPECT_TRUE(server().requests("cms", kPassword).isEmpty());
    EXPECT_EQ(nav->topViewController(), screen.data());
}

TEST_F(ChangePassWordTest, ChangedPasswordLogsInAndIsStoredForTheGateAndTheChat)
{
    EXPECT_EQ(screen->title(), "修改密码");
    fill("123456", "abc12345", "abc12345");
    // The confirm action itself (the button's tap is driven in the other tests), so the
    // overlay is read before the reply can arrive.
    screen->confirmAction();
    EXPECT_EQ(ScreenDriver::overlayTexts(screen->view()), QStringList{"正在请求"});
    // The later lines depend on this wait: the request must be logged before first() is called on
    // the list, and the toast is looked up on the centre because the form no longer exists.
    ASSERT_TRUE(waitFor([&] { return screen.isNull(); })) << "the screen pops";
    const auto request = server().requests("cms", kPassword).first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.form.value("userCode"), "U0004");
    EXPECT_EQ(request.form.value("password"), "123456");
    EXPECT_EQ(request.form.value("userPass"), "abc12345");
    EXPECT_EQ(nav->topViewController(), centre);
    EXPECT_TRUE(ScreenDriver::overlayTexts(centre->view()).contains("修改成功")) << "the toast outlives the pop";

    // The new password has to land in both the user defaults and the keychain item, with the
    // account name beside it unchanged.
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey("OApassword"), "abc12345");
    platform::KeychainItemWrapper item(OAAcountTool::keychainIdentifier());
    EXPECT_EQ(item.objectForKey(platform::kSecValueData).toString(), "abc12345");
    EXPECT_EQ(item.objectForKey(platform::kSecAttrAccount).toString(), "member01");
    // Asks the server itself: the new password logs in (1) and the old one no longer does (0), so
    // the change is not merely local.
    EXPECT_EQ(loginState("member01", "abc12345"), 1);
    EXPECT_EQ(loginState("member01", "123456"), 0);
}

TEST_F(ChangePassWordTest, RefusedChangeShowsTheServersReasonClosesAndKeepsTheStoredPassword)
{
    // A wrong old password passes the local checks, which only require it to be filled in, so the
    // refusal has to come from the server.
    fill("wrong1", "abc12345", "abc12345");
    press(screen->confirmButton());
    ASSERT_TRUE(waitFor([&] { return screen.isNull(); }));
    EXPECT_TRUE(ScreenDriver::overlayTexts(centre->view()).contains("原密码错误"));
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey("OApassword"), "123456");
    EXPECT_EQ(loginState("member01", "123456"), 1);
}

TEST_F(ChangePassWordTest, OtherResultClosesSilentlyAndNoReplyKeepsTheForm)
{
    // A result of 2 closes the form without any toast and must leave the stored password as it
    // was.
    server().setReply("cms", "POST", kPassword, Reply::json(QVariantMap{{"result", 2}}));
    fill("123456", "abc12345", "abc12345");
    press(screen->confirmButton());
    ASSERT_TRUE(waitFor([&] { return screen.isNull(); }));
    EXPECT_TRUE(ScreenDriver::overlayTexts(centre->view()).isEmpty());
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey("OApassword"), "123456");

    // The first form was destroyed by its pop, so the dropped-reply half needs a new one, again
    // held by the guarded pointer.
    screen = new ChangePassWordViewController;
    nav->pushViewController(screen, false);
    server().setReply("cms", "POST", kPassword, Reply::drop());
    fill("123456", "abc12345", "abc12345");
    press(screen->confirmButton());
    ASSERT_TRUE(waitFor([&] { return ScreenDriver::overlays(screen->view()).isEmpty(); })) << "the overlay goes";
    EXPECT_EQ(nav->topViewController(), screen.data());
    // With no reply the typed text survives, so the user can confirm again without retyping.
    EXPECT_EQ(screen->userpassTF()->text(), "abc12345");
}
