/*
 * Joins the login screen, AccountSession and the application's XMPP stream in one run against a
 * local chat server. The fixture starts that server and points the configuration at it, then the
 * test types the credentials, waits for the stream to authenticate and logs out again.
 */
#include "AccountScreenTest.h"

#include "account/LoginViewController.h"
#include "data/ServerConfig.h"
#include "platform/xmpp/XmppStream.h"
#include "shell/AppDelegate.h"
#include "support/ProsodyFixture.h"

#include <QDir>
#include <QFile>

using testsupport::ScreenDriver;
using testsupport::waitFor;

namespace {

// A login through the screen connects the application's chat stream to a real chat server
// with the stored name and password; the logout closes it and leaves a new, unconnected stack.
class LoginChatTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        ASSERT_TRUE(chat.addAccount("member01", "123456")) << qPrintable(chat.errorText());
        ASSERT_TRUE(chat.start()) << qPrintable(chat.errorText());
        // Filled in after the server has started and before the stream is set up, so that the
        // stream is made for this server's host, port and certificate.
        ServerConfig::setChat(chat.host(), chat.domain(), chat.port(), chat.conferenceDomain());
        ServerConfig::setChatCertificate(chat.certificateFile());
        AppDelegate::shared().setupXmppStream();
    }
    testsupport::ProsodyServer chat;
};

TEST_F(LoginChatTest, LoginConnectsTheChatStreamAndLogoutClosesIt)
{
    auto *login = presentScreen(new LoginViewController);
    // The chat account is "member01", so authentication also depends on the login turning the
    // typed name into lower case.
    type(login->nameTextFiled(), "Member01");
    type(login->passWordTestFiled(), "123456");
    ScreenDriver::tap(ScreenDriver::findByName("loginButton", login->view()));
    ASSERT_TRUE(waitFor([&] { return host->presentedViewController() == nullptr; }));
    // The screen closes without waiting for the chat, so authentication gets its own, longer wait.
    ASSERT_TRUE(waitFor([&] {
        auto *stream = AppDelegate::shared().xmppStream();
        return stream && stream->isAuthenticated();
    }, 20000));

    QDir().mkpath(AccountSession::chatStoreFolder());
    AccountSession::logout();
    // Fetched again because the logout replaces the stream; a pointer taken before it must not be
    // used.
    platform::XmppStream *after = AppDelegate::shared().xmppStream();
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->isConnected());
    EXPECT_TRUE(QDir(AccountSession::chatStoreFolder()).isEmpty());
}

} // namespace
