/*
 * Drives the login form the way a user would: the recent chats screen opens it, each case fills
 * the fields and taps 登录, and a last tap on 注销 logs out. Results are read from the user defaults,
 * the shown toasts and the chat stream's state. The cases share one form and one set of defaults,
 * so what one stores is still there for the next.
 */
#include "ChatTest.h"
#include "support/ShownTexts.h"

#include "office/chat/OALoginViewController.h"

#include "platform/ui/Window.h"

using testsupport::ScreenDriver;

namespace {

class OALoginViewControllerTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        storeMemberWithoutServer();
    }
    static platform::UserDefaults &defaults() { return platform::UserDefaults::standardUserDefaults(); }
};

TEST_F(OALoginViewControllerTest, TheFormStoresTrimmedKeysOnlyWhenBothAreGivenAndLogoutRemovesThem)
{
    RosterViewController *recent = openRecentChats();
    // The form is reached through the screen rather than constructed, so the cast below also
    // proves that this call brought it up.
    recent->loginXmpp();
    ScreenDriver::settle();
    auto *form = qobject_cast<OALoginViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), QStringLiteral("OA登录"));

    // The rejected cases must come first: they expect the stored user name to be empty, which no
    // longer holds once the last case has stored member02.
    struct Case {
        const char *name;
        QString user, password;
        bool stored;
    } cases[] = {
        {"nothing", QString(), QString(), false},
        {"no password", QStringLiteral("member02"), QString(), false},
        {"both, with spaces around", QStringLiteral(" member02 "), QStringLiteral(" 123456\n"), true},
    };
    testsupport::ShownTexts shown;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both rejected cases show the same words, so each round is marked to count its own toast;
        // the second still expects exactly one.
        shown.mark();
        form->OAUserNameTextField()->setText(c.user);
        form->OAPasswordTextField()->setText(c.password);
        ScreenDriver::tapText(QStringLiteral("登录"), form->view());
        if (c.stored) {
            EXPECT_EQ(defaults().stringForKey(QStringLiteral("kXMPPLoginUserNameKey")), QStringLiteral("member02"));
            EXPECT_EQ(defaults().stringForKey(QStringLiteral("kXMPPLoginPasswordKey")), QStringLiteral("123456"));
        } else {
            EXPECT_TRUE(shown.waitForOverlay(QStringLiteral("请输入用户名或密码")));
            EXPECT_EQ(shown.toasts(), QStringList{QStringLiteral("请输入用户名或密码")});
            EXPECT_TRUE(defaults().stringForKey(QStringLiteral("kXMPPLoginUserNameKey")).isEmpty());
        }
    }
    EXPECT_EQ(ScreenDriver::visibleScreen(), form) << "the form stays open";
    ScreenDriver::tapText(QStringLiteral("注销"), form->view());
    EXPECT_TRUE(defaults().stringForKey(QStringLiteral("kXMPPLoginUserNameKey")).isEmpty());
    EXPECT_TRUE(defaults().stringForKey(QStringLiteral("kXMPPLoginPasswordKey")).isEmpty());
    EXPECT_TRUE(AppDelegate::shared().xmppStream()->isDisconnected());
}

} // namespace
