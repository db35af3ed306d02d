// The chat stream on links that behave as real networks do: a slow reader, a server that
// writes large TLS records, a link that dies without closing.
#include "platform/xmpp/XmppReconnect.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include "support/ChatPeer.h"
#include "support/ChatServer.h"
#include "support/HomeTest.h"
#include "support/LoopbackRelay.h"
#include "support/ProsodyFixture.h"
#include "support/RecordTlsServer.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

using platform::XmlElement;
using platform::XmppJID;
using platform::XmppStream;

namespace {

// Logs in and, as the application does, announces itself at once.
struct Login : platform::XmppStreamDelegate {
    QString password;
    int authentications = 0;
    QStringList drops;
    QList<XmlElement> messages;
    void xmppStreamDidConnect(XmppStream *s) override { s->authenticateWithPassword(password); }
    void xmppStreamDidAuthenticate(XmppStream *s) override
    {
        ++authentications;
        s->sendElement(XmlElement("presence"));
    }
    void xmppStreamDidDisconnect(XmppStream *, const QString &error) override { drops << error; }
    void xmppStreamDidReceiveMessage(XmppStream *, const XmlElement &m) override { messages << m; }
};

XmlElement chatMessage(const QString &to, const QString &text)
{
    XmlElement m("message");
    m.setAttribute("to", to);
    m.setAttribute("type", "chat");
    XmlElement body("body");
    body.setText(text);
    m.addChild(body);
    return m;
}

class XmppStreamTransportTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        ASSERT_TRUE(server.enableTls(true)) << qPrintable(server.errorText());
        ASSERT_TRUE(server.addAccount("alice", "secret")) << qPrintable(server.errorText());
        ASSERT_TRUE(server.addAccount("bob", "pw2")) << qPrintable(server.errorText());
        ASSERT_TRUE(server.start()) << qPrintable(server.errorText());
    }
    // The server the helpers below talk to.
    virtual testsupport::ChatServer &chat() { return server; }
    // Alice's stream through the relay, logged in over TLS.
    void loginThrough(XmppStream &stream, Login &login, int port)
    {
        stream.setHostName(chat().host());
        stream.setHostPort(port);
        stream.setMyJID(XmppJID::jidWithUser("alice", chat().domain()));
        stream.setTrustedCertificateFile(chat().certificateFile());
        login.password = "secret";
        stream.addDelegate(&login);
        ASSERT_TRUE(stream.connectWithTimeout());
        ASSERT_TRUE(testsupport::waitFor([&] { return login.authentications == 1; },
                                         testsupport::waitLimitMs() * 3));
        ASSERT_TRUE(stream.isSecure());
    }
    QString bare(const QString &user) { return user + "@" + chat().domain(); }
    static QStringList bodies(const QList<XmlElement> &messages)
    {
        QStringList texts;
        for (const XmlElement &m : messages) {
            if (m.hasChild("body"))
                texts << m.childText("body");
        }
        return texts;
    }
    testsupport::ProsodyServer server;
};

// The cases that hold against every chat server (each of the test's own, TLS required).
class XmppStreamTransportServersTest : public XmppStreamTransportTest,
                                       public testing::WithParamInterface<testsupport::ChatServerKind> {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        if (const QString why = testsupport::chatServerMissing(GetParam()); !why.isEmpty())
            GTEST_SKIP() << qPrintable(why);
        ASSERT_TRUE(server.enableTls(true)) << qPrintable(server.errorText());
        ASSERT_TRUE(server.addAccount("alice", "secret")) << qPrintable(server.errorText());
        ASSERT_TRUE(server.addAccount("bob", "pw2")) << qPrintable(server.errorText());
        ASSERT_TRUE(server.start()) << qPrintable(server.errorText());
    }
    testsupport::ChatServer &chat() override { return server; }
    std::unique_ptr<testsupport::ChatServer> ownServer = testsupport::makeChatServer(GetParam());
    testsupport::ChatServer &server = *ownServer;
};

TEST_F(XmppStreamTransportTest, ALargeBodyGoesThroughASlowLinkWithNothingElseArriving)
{
    testsupport::LoopbackRelay relay(server.port());
    ASSERT_TRUE(relay.start());
    XmppStream stream;
    Login login;
    loginThrough(stream, login, relay.port());
    testsupport::ChatPeer bob(server, "bob", "pw2");
    ASSERT_TRUE(bob.login());

    // 600 KB at 400 KB/s: a second and a half on the link; the stream must keep writing as
    // the link takes it, with nothing arriving to wake it.
    relay.setUpstreamRate(400 * 1024);
    const QString body(600 * 1024, QLatin1Char('x'));
    ASSERT_TRUE(stream.sendElement(chatMessage(bare("bob"), body)));
    ASSERT_TRUE(testsupport::waitFor([&] { return !bob.messages.isEmpty(); },
                                     testsupport::waitLimitMs() * 2))
        << "relayed " << relay.upstreamBytes() << " bytes of the body";
    EXPECT_EQ(bob.messages.first().childText("body"), body);
    EXPECT_TRUE(login.drops.isEmpty());
    stream.removeDelegate(&login);
}

TEST_F(XmppStreamTransportTest, AStanzaIsDeliveredAsSoonAsItsLastRecordArrived)
{
    // Where a stanza ends within the last 16 KiB record decides how much of it the TLS
    // library has already read from the socket when the socket runs dry.
    testsupport::RecordTlsServer records(server.certificateFile(), server.keyFile(), server.domain());
    ASSERT_TRUE(records.start());
    XmppStream stream;
    Login login;
    loginThrough(stream, login, records.port());

    const QByteArray head = "<message from='bob@" + server.domain().toUtf8() +
                            "/r' to='alice@" + server.domain().toUtf8() + "/r' type='chat'><body>";
    const QByteArray tail = "</body></message>";
    const struct {
        const char *name;
        int lastRecord; // bytes of the stanza in its last record
    } cases[] = {
        {"ends early in its last record", 3 * 1024},
        {"ends three quarters into its last record", 12 * 1024},
        {"ends just before a record's end", 16 * 1024 - 7},
        {"fills its last record", 16 * 1024},
    };
    for (const auto &c : cases) {
        const qsizetype size = 6 * 16 * 1024 + c.lastRecord;
        const QByteArray body(size - head.size() - tail.size(), 'y');
        const qsizetype before = login.messages.size();
        records.send(head + body + tail);
        ASSERT_TRUE(testsupport::waitFor([&] { return login.messages.size() == before + 1; },
                                         testsupport::waitLimitMs() * 2))
            << c.name << "; server: " << qPrintable(records.errorText());
        EXPECT_EQ(login.messages.last().childText("body").size(), body.size()) << c.name;
    }
    stream.removeDelegate(&login);
}

TEST_P(XmppStreamTransportServersTest, AMessageInFlightWhenTheLinkDropsIsSentAgainAfterResumption)
{
    // The network comes back at once, or only after a while in which the connections the
    // stream opens are closed at once: either way the session is resumed.
    const struct {
        const char *name;
        int failedAttempts;
    } cases[] = {
        {"back at the first attempt", 0},
        {"back after two failed attempts", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LoopbackRelay relay(server.port());
        ASSERT_TRUE(relay.start());
        XmppStream stream;
        Login login;
        platform::XmppReconnect reconnect;
        reconnect.activate(&stream);
        loginThrough(stream, login, relay.port());
        if (HasFatalFailure())
            return;
        const platform::XmppJID session = stream.boundJID();
        testsupport::ChatPeer bob(server, "bob", "pw2");
        ASSERT_TRUE(bob.login());

        // The message leaves for a link that no longer passes anything; then the link ends.
        // The server resumes the session having had the presence but not the message.
        relay.dropOpenConnections();
        const qint64 dropped = relay.droppedBytes();
        ASSERT_TRUE(stream.sendElement(chatMessage(bare("bob"), "in flight")));
        ASSERT_TRUE(testsupport::waitFor([&] { return relay.droppedBytes() > dropped; }));
        relay.setRefusing(c.failedAttempts > 0);
        relay.cutOpenConnections();
        if (c.failedAttempts > 0) {
            ASSERT_TRUE(testsupport::waitFor(
                [&] { return reconnect.attempts() >= c.failedAttempts && login.drops.size() > c.failedAttempts; },
                testsupport::waitLimitMs() * 2))
                << qPrintable(login.drops.join(" | "));
            EXPECT_EQ(login.authentications, 1);
        }
        // Held by the server for the session while it is away: only that session gets it.
        bob.say(bare("alice"), "meanwhile");
        relay.setRefusing(false);

        ASSERT_TRUE(testsupport::waitFor([&] { return login.authentications == 2; },
                                         testsupport::waitLimitMs() * 3))
            << qPrintable(login.drops.join(" | "));
        EXPECT_EQ(stream.boundJID().full().toStdString(), session.full().toStdString())
            << "a fresh session instead of the old one";
        ASSERT_TRUE(testsupport::waitFor([&] { return !bob.messages.isEmpty(); },
                                         testsupport::waitLimitMs() * 2));
        ASSERT_TRUE(testsupport::waitFor([&] { return !bodies(login.messages).isEmpty(); },
                                         testsupport::waitLimitMs() * 2));
        testsupport::settle(300);
        EXPECT_EQ(bodies(bob.messages), QStringList{"in flight"});
        EXPECT_EQ(bodies(login.messages), QStringList{"meanwhile"});
        reconnect.deactivate();
        stream.removeDelegate(&login);
    }
}

TEST_F(XmppStreamTransportTest, ALinkThatDiesWithoutClosingIsNoticedAndWhatWasSentArrives)
{
    testsupport::LoopbackRelay relay(server.port());
    ASSERT_TRUE(relay.start());
    XmppStream stream;
    Login login;
    platform::XmppReconnect reconnect;
    reconnect.activate(&stream);
    loginThrough(stream, login, relay.port());
    testsupport::ChatPeer bob(server, "bob", "pw2");
    ASSERT_TRUE(bob.login());

    // Nothing passes any more and neither end is told. A message sent now goes nowhere; the
    // stream must notice within a minute, come back and send it again.
    relay.dropOpenConnections();
    ASSERT_TRUE(stream.sendElement(chatMessage(bare("bob"), "into the void")));
    ASSERT_TRUE(testsupport::waitFor([&] { return !login.drops.isEmpty(); }, 75000))
        << "the dead link was not noticed";
    ASSERT_TRUE(testsupport::waitFor([&] { return login.authentications == 2; },
                                     testsupport::waitLimitMs() * 3));
    ASSERT_TRUE(testsupport::waitFor([&] { return !bob.messages.isEmpty(); },
                                     testsupport::waitLimitMs() * 2));
    EXPECT_EQ(bodies(bob.messages), QStringList{"into the void"});
    reconnect.deactivate();
    stream.removeDelegate(&login);
}

TEST_F(XmppStreamTransportTest, ARefusedCertificateIsToldAndTriedAgainWithGrowingPauses)
{
    // The server's certificate is not trusted: no login, the reason is kept for the screens,
    // and the stream keeps trying though it never had a session.
    XmppStream stream;
    Login login;
    login.password = "secret";
    stream.setHostName(server.host());
    stream.setHostPort(server.port());
    stream.setMyJID(XmppJID::jidWithUser("alice", server.domain()));
    stream.addDelegate(&login);
    platform::XmppReconnect reconnect;
    reconnect.activate(&stream);
    ASSERT_TRUE(stream.connectWithTimeout());
    ASSERT_TRUE(testsupport::waitFor([&] { return reconnect.attempts() >= 2 && login.drops.size() >= 3; },
                                     testsupport::waitLimitMs() * 2))
        << qPrintable(login.drops.join(" | "));
    EXPECT_TRUE(stream.certificateRefused());
    EXPECT_EQ(login.authentications, 0);
    EXPECT_EQ(reconnect.nextDelayMs(), 8000) << "1, 2, then 4 s: the pauses grow";
    reconnect.deactivate();
    stream.removeDelegate(&login);
}

INSTANTIATE_TEST_SUITE_P(Servers, XmppStreamTransportServersTest, testing::ValuesIn(testsupport::everyChatServer()),
                         testsupport::chatServerTestName);

} // namespace
