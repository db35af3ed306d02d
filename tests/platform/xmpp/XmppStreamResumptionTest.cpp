// A dropped network within one run of the application: the stream reconnects and resumes the
// session the server held, and the messages sent meanwhile arrive once each, in order.
#include "platform/xmpp/XmppReconnect.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include "support/ChatPeer.h"
#include "support/HomeTest.h"
#include "support/LoopbackRelay.h"
#include "support/ChatServer.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

using platform::XmlElement;
using platform::XmppJID;
using platform::XmppStream;

namespace {

struct ResumingLogin : platform::XmppStreamDelegate {
    int authentications = 0;
    int drops = 0;
    QStringList bodies;
    void xmppStreamDidConnect(XmppStream *s) override { s->authenticateWithPassword("secret"); }
    void xmppStreamDidAuthenticate(XmppStream *) override { ++authentications; }
    void xmppStreamDidDisconnect(XmppStream *, const QString &error) override
    {
        if (!error.isEmpty())
            ++drops;
    }
    void xmppStreamDidReceiveMessage(XmppStream *, const XmlElement &m) override
    {
        if (m.hasChild("body"))
            bodies << m.childText("body");
    }
};

class XmppStreamResumptionTest : public testsupport::HomeTest,
                                 public testing::WithParamInterface<testsupport::ChatServerKind> {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        if (const QString why = testsupport::chatServerMissing(GetParam()); !why.isEmpty())
            GTEST_SKIP() << qPrintable(why);
    }
    std::unique_ptr<testsupport::ChatServer> ownServer = testsupport::makeChatServer(GetParam());
    testsupport::ChatServer &server = *ownServer;

    // Alice through the relay on that port, reconnected by the module, logged in.
    static void loginAsAlice(XmppStream &stream, ResumingLogin &login, platform::XmppReconnect &reconnect,
                             const testsupport::ChatServer &server, int port)
    {
        stream.setHostName(server.host());
        stream.setHostPort(port);
        stream.setTrustedCertificateFile(server.certificateFile());
        stream.setMyJID(XmppJID::jidWithUser("alice", server.domain()));
        stream.addDelegate(&login);
        reconnect.activate(&stream);
        ASSERT_TRUE(stream.connectWithTimeout());
        ASSERT_TRUE(testsupport::waitFor([&] { return login.authentications == 1; }, testsupport::waitLimitMs() * 3));
    }
};

TEST_P(XmppStreamResumptionTest, ADroppedNetworkResumesTheSessionWithWhatWasSentMeanwhile)
{
    ASSERT_TRUE(server.addAccount("alice", "secret")) << qPrintable(server.errorText());
    ASSERT_TRUE(server.addAccount("bob", "pw2")) << qPrintable(server.errorText());
    ASSERT_TRUE(server.start()) << qPrintable(server.errorText());
    testsupport::LoopbackRelay relay(server.port());
    ASSERT_TRUE(relay.start());

    // Alice without a resource of her own: only a resumed session, not a new one, gets
    // what the server held for the dropped one.
    XmppStream stream;
    ResumingLogin login;
    platform::XmppReconnect reconnect;
    loginAsAlice(stream, login, reconnect, server, relay.port());
    if (HasFatalFailure())
        return;
    const int limit = testsupport::waitLimitMs() * 3;
    stream.sendElement(XmlElement("presence"));
    const QString alice = "alice@" + server.domain();

    testsupport::ChatPeer bob(server, "bob", "pw2");
    ASSERT_TRUE(bob.login());
    bob.say(alice, "one");
    ASSERT_TRUE(testsupport::waitFor([&] { return login.bodies.size() == 1; }, limit));

    relay.cutOpenConnections();
    ASSERT_TRUE(testsupport::waitFor([&] { return login.drops == 1; }, limit));
    const QStringList meanwhile{"two", "three", "four", "five", "six"};
    for (const QString &body : meanwhile)
        bob.say(alice, body);

    ASSERT_TRUE(testsupport::waitFor([&] { return login.authentications == 2; }, limit))
        << "the reconnect module brings the stream back";
    // The first session, the question whether the server answers again, the resumed one.
    EXPECT_EQ(relay.connections(), 3);
    ASSERT_TRUE(testsupport::waitFor([&] { return login.bodies.size() >= 6; }, limit))
        << qPrintable(login.bodies.join(" | "));
    // A message sent now comes after anything the server still had to give this session.
    bob.say(alice, "last");
    ASSERT_TRUE(testsupport::waitFor([&] { return login.bodies.contains("last"); }, limit));
    EXPECT_EQ(login.bodies.join(" | ").toStdString(), (QStringList{"one"} + meanwhile + QStringList{"last"}).join(" | ").toStdString());
    for (const auto &m : bob.messages)
        EXPECT_NE(m.attribute("type"), "error") << qPrintable(m.toString());
    reconnect.deactivate();
    stream.removeDelegate(&login);
}

TEST_P(XmppStreamResumptionTest, AfterTheServersHoldRanOutAFreshSessionStartsWithoutAskingForTheOld)
{
    server.setHibernationSeconds(2);
    ASSERT_TRUE(server.addAccount("alice", "secret")) << qPrintable(server.errorText());
    ASSERT_TRUE(server.start()) << qPrintable(server.errorText());
    testsupport::LoopbackRelay relay(server.port());
    ASSERT_TRUE(relay.start());
    XmppStream stream;
    ResumingLogin login;
    platform::XmppReconnect reconnect;
    loginAsAlice(stream, login, reconnect, server, relay.port());
    if (HasFatalFailure())
        return;
    const int limit = testsupport::waitLimitMs() * 3;
    const XmppJID session = stream.boundJID();

    // Away longer than the server holds the session: 1 + 2 s of failed attempts, 2 s held.
    relay.setRefusing(true);
    relay.cutOpenConnections();
    ASSERT_TRUE(testsupport::waitFor([&] { return reconnect.attempts() >= 2 && login.drops >= 3; }, limit));
    relay.setRefusing(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return login.authentications == 2; }, limit));
    EXPECT_NE(stream.boundJID().full().toStdString(), session.full().toStdString());
    // The first session and the new one: no question whether the server answers, for a
    // session it no longer holds.
    EXPECT_EQ(relay.connections(), 2);
    reconnect.deactivate();
    stream.removeDelegate(&login);
}

INSTANTIATE_TEST_SUITE_P(Servers, XmppStreamResumptionTest, testing::ValuesIn(testsupport::everyChatServer()),
                         testsupport::chatServerTestName);

} // namespace
