/*
 * Runs a stream with its reconnection module against a local chat server and checks when a lost
 * session is retried. The login delegate answers each connection with the password, so a retried
 * connection logs in without the test's help, and its counters are what the tests wait on. Pauses
 * between attempts run on a manual clock that moves only when a test advances it, while the
 * network traffic is awaited in real time. A drop caused by the server must lead to attempts at
 * doubling pauses; a disconnection the caller asked for must lead to none.
 */
#include "platform/app/Scheduler.h"
#include "platform/xmpp/XmppReconnect.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include "support/HomeTest.h"
#include "support/ProsodyFixture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

namespace {

struct ReconnectLogin : platform::XmppStreamDelegate {
    int authentications = 0;
    int disconnections = 0;
    void xmppStreamDidConnect(platform::XmppStream *s) override { s->authenticateWithPassword("secret"); }
    void xmppStreamDidAuthenticate(platform::XmppStream *) override { ++authentications; }
    void xmppStreamDidDisconnect(platform::XmppStream *, const QString &) override { ++disconnections; }
};

class XmppReconnectTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        ASSERT_TRUE(server.addAccount("alice", "secret")) << qPrintable(server.errorText());
        ASSERT_TRUE(server.start()) << qPrintable(server.errorText());
        stream.setHostName(server.host());
        stream.setHostPort(server.port());
        stream.setTrustedCertificateFile(server.certificateFile());
        stream.setMyJID(platform::XmppJID::jidWithUser("alice", server.domain()));
        stream.addDelegate(&login);
        reconnect.activate(&stream);
    }
    void TearDown() override
    {
        // The module lets go of the stream first, while both still exist. The delegate has to be
        // taken off too: login is declared last and so is destroyed before the stream that points
        // to it.
        reconnect.deactivate();
        stream.removeDelegate(&login);
        HomeTest::TearDown();
    }
    bool waitDisconnections(int n)
    {
        // The count runs from the start of the test, so callers pass a total and not an increase.
        // False means the limit ran out.
        return testsupport::waitFor([&] { return login.disconnections >= n; },
                                    testsupport::waitLimitMs() * 3);
    }

    testsupport::ProsodyServer server;
    platform::XmppStream stream;
    platform::XmppReconnect reconnect;
    ReconnectLogin login;
};

TEST_F(XmppReconnectTest, AnAccidentalDropIsRetriedWithGrowingPausesUntilTheServerIsBack)
{
    // Taken before connecting, so that the pause after the first drop is already counted on this
    // clock.
    platform::ManualScheduler &clock = useManualScheduler();
    ASSERT_TRUE(stream.connectWithTimeout());
    ASSERT_TRUE(testsupport::waitFor([&] { return login.authentications == 1; },
                                     testsupport::waitLimitMs() * 3));
    server.stop();
    ASSERT_TRUE(waitDisconnections(1));

    // 1 s, then 2 s, then 4 s between attempts while the server stays away.
    int attempts = 0;
    // For the first pause, 999 ms leave attempts at 0 and one more millisecond makes it 1.
    for (int pause : {1000, 2000, 4000}) {
        const int before = login.disconnections;
        // An attempt falls due and is made within advance().
        clock.advance(pause - 1);
        EXPECT_EQ(reconnect.attempts(), attempts) << "no attempt before " << pause << " ms";
        clock.advance(1);
        EXPECT_EQ(reconnect.attempts(), ++attempts) << "an attempt after " << pause << " ms";
        // The failed attempt must be reported before the clock moves again, since the next pause
        // starts from that drop.
        ASSERT_TRUE(waitDisconnections(before + 1));
    }
    EXPECT_EQ(reconnect.attempts(), 3);
    // The third failure has already set the 8 s pause going, so the next delay is the one after
    // it: 1, 2, 4, 8, then 16 s.
    EXPECT_EQ(reconnect.nextDelayMs(), 16000);

    ASSERT_TRUE(server.start()) << qPrintable(server.errorText());
    clock.advance(8000);
    ASSERT_TRUE(testsupport::waitFor([&] { return login.authentications == 2; },
                                     testsupport::waitLimitMs() * 3));
    EXPECT_EQ(reconnect.nextDelayMs(), 1000) << "back to the first pause after a session";
}

TEST_F(XmppReconnectTest, ADisconnectAskedForIsNotUndone)
{
    platform::ManualScheduler &clock = useManualScheduler();
    ASSERT_TRUE(stream.connectWithTimeout());
    ASSERT_TRUE(testsupport::waitFor([&] { return login.authentications == 1; },
                                     testsupport::waitLimitMs() * 3));
    stream.disconnect();
    ASSERT_TRUE(waitDisconnections(1));
    // No retry is left waiting on the clock.
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(120000); // an attempt would be made within it
    EXPECT_TRUE(stream.isDisconnected());
    EXPECT_EQ(reconnect.attempts(), 0);
}

} // namespace
