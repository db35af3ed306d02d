/*
 * Checks from end to end that logging in on the daily question page leaves the application with an
 * authenticated XMPP stream. The fixture starts a chat server with one account and points the
 * configuration at it, and the test then types that account into the page's login form.
 */
#include "LearningScreenTest.h"

#include "data/ServerConfig.h"
#include "learning/BGScrollView.h"
#include "learning/DailyAnswerViewController.h"

#include "platform/xmpp/XmppStream.h"

#include "support/ProsodyFixture.h"

#include <QPushButton>

namespace {

using testsupport::ScreenDriver;
using testsupport::waitFor;

// The daily question's inline login connects the application's chat stream to a real chat
// server with the name and password it stored.
class DailyAnswerLoginChatTest : public LearningScreenTest {
protected:
    void SetUp() override
    {
        LearningScreenTest::SetUp();
        ASSERT_TRUE(chat.addAccount("member01", "123456")) << qPrintable(chat.errorText());
        ASSERT_TRUE(chat.start()) << qPrintable(chat.errorText());
        // The configuration is filled in after start() and before setupXmppStream(), so that the
        // stream is set up with this server's address and certificate in place.
        ServerConfig::setChat(chat.host(), chat.domain(), chat.port(), chat.conferenceDomain());
        ServerConfig::setChatCertificate(chat.certificateFile());
        AppDelegate::shared().setupXmppStream();
    }
    testsupport::ProsodyServer chat;
};

TEST_F(DailyAnswerLoginChatTest, TheInlineLoginConnectsTheChatStream)
{
    auto *screen = presentScreen(new DailyAnswerViewController);
    ASSERT_TRUE(waitFor([&] { return screen->loginView() != nullptr; }));
    // The capital M differs from the account created in SetUp, so the login also has to cope with
    // a name typed in another case.
    type(screen->loginView()->nameField(), "Member01");
    type(screen->loginView()->passWordField(), "123456");
    ScreenDriver::tap(screen->BgScrollView()->logoInAndAnswerButton());
    // The stream is fetched again on every poll and checked for null, and 20 seconds leave room
    // for a real connection and its handshake.
    ASSERT_TRUE(waitFor([&] {
        auto *stream = AppDelegate::shared().xmppStream();
        return stream && stream->isAuthenticated();
    }, 20000));
    EXPECT_EQ(screen->BgScrollView()->logoInAndAnswerButton()->text(), "提交答案");
}

} // namespace
