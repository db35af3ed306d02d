// The chat stream on links that behave as real networks do: a slow reader, a server that
// writes large TLS records, a link that dies without closing.
#include "platform/xmpp/XmppMessageArchiving.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppOutbox.h"
#include "platform/xmpp/XmppReconnect.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include "support/ChatPeer.h"
#include "support/ChatServer.h"
#include "support/HomeTest.h"
#include "support/InterfaceWatch.h"
#include "support/LoopbackRelay.h"
#include "support/ProsodyFixture.h"
#include "support/RecordTlsServer.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

using platform::XmlElement;
using platform::XmppJID;
using platform::XmppStream;

namespace {

// What prosody and ejabberd send: a message from bob to alice, then at once a request for the
// count of what arrived (<r/>).
QByteArray messageThenRequest(const QString &domainName, const QByteArray &body)
{
    const QByteArray domain = domainName.toUtf8();
    return "<message from='bob@" + domain + "/r' to='alice@" + domain + "/r' type='chat' id='m1'><body>" + body +
           "</body></message><r xmlns='urn:xmpp:sm:3'/>";
}

// Logs in and, as the application does, announces itself at once.
struct TransportLogin : platform::XmppStreamDelegate {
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

// Files what arrives when the stream is about to acknowledge it, as the archive does; a
// commit takes 50 ms, and the first `failures` commits fail (the stream is then dropped
// without acknowledging, as the archive does when its disk refuses). At each commit's return
// it notes the highest count the server had been told, from what the server received.
struct Filing : TransportLogin {
    testsupport::RecordTlsServer *server = nullptr;
    int failures = 0;
    QStringList pending;
    QStringList filed;
    QList<int> acknowledgedAtCommitReturn;

    static int highestAcknowledged(const QByteArray &said)
    {
        static const QRegularExpression answer(QStringLiteral(R"(<a\s[^>]*\bh=['"](\d+)['"])"));
        int highest = -1;
        for (auto it = answer.globalMatch(QString::fromUtf8(said)); it.hasNext();)
            highest = qMax(highest, it.next().captured(1).toInt());
        return highest;
    }
    void xmppStreamDidReceiveMessage(XmppStream *s, const XmlElement &m) override
    {
        TransportLogin::xmppStreamDidReceiveMessage(s, m);
        pending << m.childText("body");
    }
    void xmppStreamWillAcknowledge(XmppStream *s) override
    {
        if (pending.isEmpty())
            return;
        QThread::msleep(50); // the commit's own time on a busy disk
        acknowledgedAtCommitReturn << highestAcknowledged(server->received(server->logins()));
        if (failures > 0) {
            --failures;
            pending.clear();
            s->dropWithoutAcknowledging();
            return;
        }
        filed << pending;
        pending.clear();
    }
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

// The application's sending side of a stream: reconnected by the module, messages kept in an
// outbox, which messages it refused (id:condition) and confirmed noted.
struct Sending {
    Sending(XmppStream &stream, const QString &outboxPath) : stream(stream), outbox(outboxPath)
    {
        reconnect.activate(&stream);
        QObject::connect(&outbox, &platform::XmppOutbox::refused,
                         [this](const QString &id, const QString &condition) { refused << id + ":" + condition; });
        QObject::connect(&outbox, &platform::XmppOutbox::confirmed, [this](const QStringList &ids) { confirmed << ids; });
    }
    ~Sending()
    {
        outbox.deactivate();
        reconnect.deactivate();
    }
    bool loaded() { return outbox.activate(&stream) && testsupport::waitFor([this] { return outbox.isLoaded(); }); }
    XmppStream &stream;
    platform::XmppReconnect reconnect;
    platform::XmppOutbox outbox;
    QStringList refused;
    QStringList confirmed;
};

const char kEmbedderVariable[] = "ANLAN_STREAM_EMBEDDER";

// A program that embeds the stream and sets up no signal handling of its own (a write to a
// closed connection ends such a program unless the library's user prevents it). It logs in
// (host, port, domain and certificate in the variable, '|' between them), sends a message and
// drops the link at once, then exits 0 once the drop is reported.
[[noreturn]] void embedTheStream()
{
    std::signal(SIGPIPE, SIG_DFL);
    const QStringList where = qEnvironmentVariable(kEmbedderVariable).split(QLatin1Char('|'));
    int argc = 1;
    char name[] = "embedder";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    struct DropAtOnce : TransportLogin {
        void xmppStreamDidAuthenticate(XmppStream *s) override
        {
            TransportLogin::xmppStreamDidAuthenticate(s);
            XmlElement m("message");
            m.setAttribute("to", "bob@" + s->myJID().domain());
            XmlElement body("body");
            body.setText("into a closed link");
            m.addChild(body);
            s->sendElement(m);
            s->dropWithoutAcknowledging();
        }
    } login;
    login.password = "secret";
    int status = 3;
    {
        XmppStream stream;
        stream.setHostName(where.value(0));
        stream.setHostPort(where.value(1).toInt());
        stream.setMyJID(XmppJID::jidWithUser("alice", where.value(2)));
        stream.setTrustedCertificateFile(where.value(3));
        stream.addDelegate(&login);
        if (stream.connectWithTimeout())
            status = testsupport::waitFor([&] { return !login.drops.isEmpty(); }, 20000) &&
                             login.authentications == 1
                         ? 0
                         : 2;
        stream.removeDelegate(&login);
    }
    std::fflush(nullptr);
    std::_Exit(status);
}

// Runs before main when this program was started as the embedder.
const bool g_isEmbedder = [] {
    if (qEnvironmentVariableIsSet(kEmbedderVariable))
        embedTheStream();
    return false;
}();

class XmppStreamTransportTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        startWithAliceAndBob(server);
    }
    // TLS required, alice and bob its accounts.
    static void startWithAliceAndBob(testsupport::ChatServer &chatServer)
    {
        ASSERT_TRUE(chatServer.enableTls(true)) << qPrintable(chatServer.errorText());
        ASSERT_TRUE(chatServer.addAccount("alice", "secret")) << qPrintable(chatServer.errorText());
        ASSERT_TRUE(chatServer.addAccount("bob", "pw2")) << qPrintable(chatServer.errorText());
        ASSERT_TRUE(chatServer.start()) << qPrintable(chatServer.errorText());
    }
    // The server the helpers below talk to.
    virtual testsupport::ChatServer &chat() { return server; }
    // Alice's stream through the relay, logged in over TLS.
    void loginThrough(XmppStream &stream, TransportLogin &login, int port)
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
        startWithAliceAndBob(server);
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
    TransportLogin login;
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

TEST_F(XmppStreamTransportTest, AServerReadingSlowlyGetsALargeBodyOnceWithoutADrop)
{
    // A server that reads its clients at 3,000 B/s takes over a minute for a 200 KB voice
    // clip, far beyond the 15 s the stream gives an asked server to answer: the link still
    // takes the bytes, and the answer waits behind them. Run at ten times the speed, the
    // stream's limits scaled to match.
    testsupport::LoopbackRelay relay(server.port());
    ASSERT_TRUE(relay.start());
    XmppStream stream;
    stream.setAnswerLimitForTests(1500);
    TransportLogin login;
    loginThrough(stream, login, relay.port());
    testsupport::ChatPeer bob(server, "bob", "pw2");
    ASSERT_TRUE(bob.login());

    relay.setUpstreamRate(30000);
    const QString body(200 * 1000, QLatin1Char('v'));
    ASSERT_TRUE(stream.sendElement(chatMessage(bare("bob"), body)));
    ASSERT_TRUE(testsupport::waitFor([&] { return !bob.messages.isEmpty() || !login.drops.isEmpty(); },
                                     testsupport::waitLimitMs() * 3))
        << "relayed " << relay.upstreamBytes() << " bytes";
    EXPECT_TRUE(login.drops.isEmpty()) << "given up while the server was still reading: "
                                       << qPrintable(login.drops.join(" | "));
    ASSERT_EQ(bob.messages.size(), 1);
    EXPECT_EQ(bob.messages.first().childText("body").size(), body.size());
    EXPECT_EQ(login.authentications, 1);
    stream.removeDelegate(&login);
}

TEST_F(XmppStreamTransportTest, AServerReadingSlowlyThroughASmallBufferIsNeverTakenForDead)
{
    // A server that reads 3,000 B/s and keeps 16 KiB for its client: our socket's queue stays
    // full for minutes and shrinks a window at a time. The link is alive however long that
    // takes, and the 200 KB body arrives once. Run at ten times the speed, the stream's
    // limits (45 s without movement) scaled to match.
    testsupport::LoopbackRelay relay(server.port());
    relay.setClientReceiveBuffer(16 * 1024);
    ASSERT_TRUE(relay.start());
    XmppStream stream;
    stream.setAnswerLimitForTests(1500);
    TransportLogin login;
    loginThrough(stream, login, relay.port());
    testsupport::ChatPeer bob(server, "bob", "pw2");
    ASSERT_TRUE(bob.login());

    relay.setUpstreamRate(30000);
    const QString body(200 * 1000, QLatin1Char('v'));
    ASSERT_TRUE(stream.sendElement(chatMessage(bare("bob"), body)));
    ASSERT_TRUE(testsupport::waitFor([&] { return !bob.messages.isEmpty(); }, testsupport::waitLimitMs() * 4))
        << "relayed " << relay.upstreamBytes() << " bytes; drops: " << qPrintable(login.drops.join(" | "));
    EXPECT_TRUE(login.drops.isEmpty()) << "given up while the server was still reading: "
                                       << qPrintable(login.drops.join(" | "));
    EXPECT_EQ(login.authentications, 1);
    EXPECT_EQ(relay.connections(), 1);
    EXPECT_FALSE(testsupport::waitFor([&] { return bob.messages.size() > 1; }, 1000)) << "a second copy arrived";
    EXPECT_EQ(bob.messages.first().childText("body").size(), body.size());
    stream.removeDelegate(&login);
}

TEST_F(XmppStreamTransportTest, ALinkThatTakesNothingWithABodyOnItsWayIsGivenUpWithinTheDeadLinkLimit)
{
    // The far end vanishes with a large body on its way: the socket takes what the buffers
    // hold, then nothing is acknowledged. Noticed within the limit of no movement (45 s, here
    // scaled to 4.5 s), not after the time a slow server would need for the whole body.
    testsupport::LoopbackRelay relay(server.port());
    relay.setClientReceiveBuffer(16 * 1024);
    ASSERT_TRUE(relay.start());
    XmppStream stream;
    stream.setAnswerLimitForTests(1500);
    constexpr qint64 kDeadLinkLimitMs = 4500;
    TransportLogin login;
    loginThrough(stream, login, relay.port());
    relay.stallOpenConnectionsNow();
    ASSERT_TRUE(stream.sendElement(chatMessage(bare("bob"), QString(200 * 1000, QLatin1Char('v')))));
    // Counted from when the body was handed over (making a 200 KB stanza takes a loaded
    // sanitizer build seconds). The bound leaves a busy machine a limit's time for its
    // timers and still tells this from the old give-up, which came only after 12 s.
    QElapsedTimer sinceDeath;
    sinceDeath.start();
    ASSERT_TRUE(testsupport::waitFor([&] { return !login.drops.isEmpty(); }, kDeadLinkLimitMs * 4))
        << "never given up";
    EXPECT_EQ(login.drops.first(), "the server stopped answering");
    EXPECT_LT(sinceDeath.elapsed(), 2 * kDeadLinkLimitMs + 1500) << "given up long after the link stopped taking bytes";
    stream.removeDelegate(&login);
}

// Against a prosody that takes stanzas of 10,000 bytes at most (its smallest setting).
class XmppStreamStanzaLimitTest : public XmppStreamTransportTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        limited.setStanzaSizeLimit(10000);
        startWithAliceAndBob(limited);
    }
    testsupport::ChatServer &chat() override { return limited; }
    testsupport::ProsodyServer limited;
};

TEST_F(XmppStreamStanzaLimitTest, AMessageTooBigForTheServerIsRefusedOnceAndWhatFollowsArrives)
{
    // The server closes the stream over the large one ("XML stanza is too big"). It must not
    // go again after the next login, and the short one sent after it must arrive; a second
    // large one is then refused before it goes, without costing a login.
    XmppStream stream;
    TransportLogin login;
    Sending sending(stream, home() + "/outbox.sqlite");
    ASSERT_TRUE(sending.loaded());
    QStringList &refused = sending.refused;
    QStringList &confirmed = sending.confirmed;
    platform::XmppOutbox &outbox = sending.outbox;
    loginThrough(stream, login, limited.port());
    testsupport::ChatPeer bob(limited, "bob", "pw2");
    ASSERT_TRUE(bob.login());

    XmlElement big = chatMessage(bare("bob"), QString(20000, QLatin1Char('b')));
    big.setAttribute("id", "big-1");
    XmlElement after = chatMessage(bare("bob"), "sent after the big one");
    after.setAttribute("id", "short-1");
    ASSERT_TRUE(outbox.sendMessage(big));
    ASSERT_TRUE(outbox.sendMessage(after));
    ASSERT_TRUE(testsupport::waitFor([&] { return confirmed.contains("short-1"); }, testsupport::waitLimitMs() * 3))
        << "logins: " << login.authentications << "; drops: " << qPrintable(login.drops.join(" | "))
        << "; refused: " << qPrintable(refused.join(", "));
    EXPECT_EQ(refused, QStringList{"big-1:stanza-too-big"});
    EXPECT_FALSE(outbox.isPending("big-1"));
    // The first login, and one for each drop over it: the server's stream error, or (when the
    // reset that follows it came first) three drops in a row over the same message.
    EXPECT_LE(login.authentications, 4);
    ASSERT_TRUE(testsupport::waitFor([&] { return !bob.messages.isEmpty(); }));
    EXPECT_EQ(bodies(bob.messages), QStringList{"sent after the big one"});
    EXPECT_GT(stream.stanzaSizeLimit(), 0);

    const int logins = login.authentications;
    const qsizetype drops = login.drops.size();
    XmlElement again = chatMessage(bare("bob"), QString(20000, QLatin1Char('c')));
    again.setAttribute("id", "big-2");
    ASSERT_TRUE(outbox.sendMessage(again));
    ASSERT_TRUE(testsupport::waitFor([&] { return refused.size() == 2; }));
    EXPECT_EQ(refused.last(), "big-2:stanza-too-big");
    EXPECT_EQ(login.authentications, logins);
    EXPECT_EQ(login.drops.size(), drops);
    EXPECT_TRUE(stream.isAuthenticated());
    stream.removeDelegate(&login);
}

// A voice clip or picture sent from a lift or a train: the link is cut again and again while
// the body is on its way. However often, the server (which takes it) gets it once, nothing is
// refused, and a later message of that size is sent as any other.
struct CutWhileSending {
    const char *name;
    int cuts;
    testsupport::LoopbackRelay::Cut how;
    int bodyBytes;
};

class XmppStreamCutWhileSendingTest : public XmppStreamTransportTest,
                                      public testing::WithParamInterface<CutWhileSending> {};

TEST_P(XmppStreamCutWhileSendingTest, TheBodyArrivesOnceAndItsSizeStaysSendable)
{
    const CutWhileSending cut = GetParam();
    testsupport::LoopbackRelay relay(server.port());
    ASSERT_TRUE(relay.start());
    XmppStream stream;
    // A resumed session in which prosody takes nothing more (it happens after such cuts) is
    // given up after two; the limits run at ten times the speed.
    stream.setAnswerLimitForTests(1500);
    TransportLogin login;
    Sending sending(stream, home() + "/outbox.sqlite");
    ASSERT_TRUE(sending.loaded());
    QStringList &refused = sending.refused;
    QStringList &confirmed = sending.confirmed;
    platform::XmppOutbox &outbox = sending.outbox;
    loginThrough(stream, login, relay.port());
    testsupport::ChatPeer bob(server, "bob", "pw2");
    ASSERT_TRUE(bob.login());

    // 100 KB/s: the body is on the link for a fifth of a second or more, and each cut comes
    // once a quarter of it has passed since the link (new or resumed) was logged in.
    relay.setUpstreamRate(100 * 1024);
    const QString body(cut.bodyBytes, QLatin1Char('v'));
    XmlElement voice = chatMessage(bare("bob"), body);
    voice.setAttribute("id", "voice-1");
    ASSERT_TRUE(outbox.sendMessage(voice));
    const int limit = testsupport::waitLimitMs() * 3;
    for (int i = 0; i < cut.cuts; ++i) {
        const qint64 mark = relay.upstreamBytes();
        ASSERT_TRUE(testsupport::waitFor([&] { return relay.upstreamBytes() >= mark + cut.bodyBytes / 4; }, limit))
            << "cut " << i << ": the body did not go again; refused: " << qPrintable(refused.join(", "))
            << "; drops: " << qPrintable(login.drops.join(" | "));
        ASSERT_TRUE(bob.messages.isEmpty()) << "cut " << i << " came after the body arrived";
        relay.cutOpenConnectionsNow(cut.how);
        ASSERT_TRUE(testsupport::waitFor([&] { return login.authentications == i + 2; }, limit))
            << "cut " << i << ": not logged in again; drops: " << qPrintable(login.drops.join(" | "));
    }
    ASSERT_TRUE(testsupport::waitFor([&] { return confirmed.contains("voice-1") || !refused.isEmpty(); }, limit))
        << "drops: " << qPrintable(login.drops.join(" | ")) << "; relayed " << relay.upstreamBytes()
        << " bytes; uncounted: " << stream.unacknowledgedStanzas() << "; bob has " << bob.messages.size();
    EXPECT_EQ(refused.join(", ").toStdString(), "");
    ASSERT_TRUE(testsupport::waitFor([&] { return !bob.messages.isEmpty(); }, limit));
    EXPECT_FALSE(testsupport::waitFor([&] { return bob.messages.size() > 1; }, 1000)) << "a second copy arrived";
    EXPECT_EQ(bob.messages.first().childText("body").size(), body.size());
    EXPECT_EQ(stream.stanzaSizeLimit(), 0);

    // The same size again on a link that holds: sent, not refused before it goes.
    XmlElement again = chatMessage(bare("bob"), QString(cut.bodyBytes, QLatin1Char('w')));
    again.setAttribute("id", "voice-2");
    ASSERT_TRUE(outbox.sendMessage(again));
    ASSERT_TRUE(testsupport::waitFor([&] { return confirmed.contains("voice-2") || refused.size() > 0; }, limit));
    EXPECT_EQ(refused.join(", ").toStdString(), "");
    ASSERT_TRUE(testsupport::waitFor([&] { return bob.messages.size() >= 2; }, limit));
    EXPECT_EQ(bob.messages.last().childText("body").size(), cut.bodyBytes);
    stream.removeDelegate(&login);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, XmppStreamCutWhileSendingTest,
    testing::Values(CutWhileSending{"ThreeResets20KB", 3, testsupport::LoopbackRelay::Cut::Reset, 20 * 1000},
                    CutWhileSending{"ThreeEnds50KB", 3, testsupport::LoopbackRelay::Cut::Finish, 50 * 1000},
                    CutWhileSending{"FiveResets100KB", 5, testsupport::LoopbackRelay::Cut::Reset, 100 * 1000},
                    CutWhileSending{"FiveEnds30KB", 5, testsupport::LoopbackRelay::Cut::Finish, 30 * 1000},
                    CutWhileSending{"TenResets50KB", 10, testsupport::LoopbackRelay::Cut::Reset, 50 * 1000},
                    CutWhileSending{"TenEnds20KB", 10, testsupport::LoopbackRelay::Cut::Finish, 20 * 1000}),
    [](const testing::TestParamInfo<CutWhileSending> &info) { return std::string(info.param.name); });

// Answers a scripted server's iqs as a live one does: a ping with its result, a question to
// the archive with an empty last page, anything else with an error.
void answerAsALiveServer(const QByteArray &iq, const testsupport::RecordTlsServer::Write &write)
{
    const QByteArray id = QRegularExpression(QStringLiteral("id=['\"]([^'\"]+)['\"]"))
                              .match(QString::fromUtf8(iq))
                              .captured(1)
                              .toUtf8();
    if (iq.contains("urn:xmpp:ping"))
        write("<iq type='result' id='" + id + "'/>");
    else if (iq.contains("urn:xmpp:mam:2"))
        write("<iq type='result' id='" + id + "'><fin xmlns='urn:xmpp:mam:2' complete='true'>"
              "<set xmlns='http://jabber.org/protocol/rsm'><count>0</count></set></fin></iq>");
    else
        write("<iq type='error' id='" + id + "'><error type='cancel'><service-unavailable "
              "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></iq>");
}

int occurrences(const QByteArray &text, const QByteArray &what)
{
    int count = 0;
    for (qsizetype at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + 1))
        ++count;
    return count;
}

TEST_F(XmppStreamTransportTest, OnlyAnErrorThatNamesTheMessageOrItsSizeRefusesIt)
{
    // The server answers the message (before the question that follows it) with a stream
    // error or a bounce. A rate limit's policy violation names no stanza, and a bounce of type
    // "wait" says to come back: the message goes again (after the next login, or a pause) and
    // the server takes it. A bounce that gives up, or a stream error about the size, refuses it.
    const QByteArray streamError = "<stream:error><policy-violation xmlns='urn:ietf:params:xml:ns:xmpp-streams'/>";
    const QByteArray endOfError = "</stream:error></stream:stream>";
    const struct {
        const char *name;
        QByteArray answer;
        QString refusal; // empty: goes again and is taken
    } cases[] = {
        {"a rate limit's policy violation",
         streamError + "<text xmlns='urn:ietf:params:xml:ns:xmpp-streams'>Too many unacked stanzas</text>" + endOfError,
         {}},
        {"a bounce of type wait",
         "<message type='error' id='m-1'><error type='wait'><resource-constraint "
         "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></message>",
         {}},
        {"a policy violation about its size", streamError + "<stanza-too-big xmlns='urn:xmpp:errors'/>" + endOfError,
         "m-1:stanza-too-big"},
        {"a bounce of type cancel",
         "<message type='error' id='m-1'><error type='cancel'><service-unavailable "
         "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></message>",
         "m-1:service-unavailable"},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::RecordTlsServer records(server.certificateFile(), server.keyFile(), server.domain());
        records.setStreamManagement(true);
        // The first question after the message is answered with the case's answer first, as
        // a server that handles stanzas in order does.
        std::atomic<int> pings{0};
        const QByteArray answer = c.answer;
        records.setIqAnswer([&pings, answer](const QByteArray &iq, const testsupport::RecordTlsServer::Write &write) {
            if (iq.contains("urn:xmpp:ping") && pings++ == 0) {
                write(answer);
                if (answer.contains("</stream:stream>"))
                    return;
            }
            answerAsALiveServer(iq, write);
        });
        ASSERT_TRUE(records.start());
        XmppStream stream;
        TransportLogin login;
        Sending sending(stream, home() + QString("/outbox-%1.sqlite").arg(++round));
        ASSERT_TRUE(sending.loaded());
        const QStringList &refused = sending.refused;
        const QStringList &confirmed = sending.confirmed;
        platform::XmppOutbox &outbox = sending.outbox;
        loginThrough(stream, login, records.port());
        if (HasFatalFailure())
            return;
        XmlElement message = chatMessage(bare("bob"), "eleven byte");
        message.setAttribute("id", "m-1");
        ASSERT_TRUE(outbox.sendMessage(message));
        ASSERT_TRUE(testsupport::waitFor([&] { return !refused.isEmpty() || confirmed.contains("m-1"); },
                                         testsupport::waitLimitMs() * 3))
            << "logins: " << records.logins() << "; " << qPrintable(records.errorText());
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(refused.join(", ").toStdString(), "");
            QByteArray received;
            for (int session = 1; session <= records.logins(); ++session)
                received += records.received(session);
            EXPECT_EQ(occurrences(received, "<message"), 2) << "sent once, answered, sent once more";
        } else {
            EXPECT_EQ(refused.join(", "), c.refusal);
            EXPECT_FALSE(outbox.isPending("m-1"));
        }
        stream.removeDelegate(&login);
    }
}

TEST_F(XmppStreamTransportTest, AResumedSessionInWhichTheServerCountsNothingIsGivenUpForANewOne)
{
    // The server resumes the session each time and then takes in what goes again without
    // counting or answering any of it. After two such sessions in a row the stream starts a
    // new one; the archive is asked first, and the message goes once there.
    testsupport::RecordTlsServer records(server.certificateFile(), server.keyFile(), server.domain());
    records.setStreamManagement(true);
    records.setResumedWithoutCounting(true);
    // Silent in the first session too, so the message is still uncounted when it is given up.
    records.setIqAnswer([&records](const QByteArray &iq, const testsupport::RecordTlsServer::Write &write) {
        if (records.resumptions() > 0)
            answerAsALiveServer(iq, write);
    });
    ASSERT_TRUE(records.start());
    XmppStream stream;
    stream.setAnswerLimitForTests(1500);
    TransportLogin login;
    Sending sending(stream, home() + "/outbox.sqlite");
    ASSERT_TRUE(sending.loaded());
    const QStringList &confirmed = sending.confirmed;
    loginThrough(stream, login, records.port());
    XmlElement message = chatMessage(bare("bob"), "goes once");
    message.setAttribute("id", "m-1");
    ASSERT_TRUE(sending.outbox.sendMessage(message));
    ASSERT_TRUE(testsupport::waitFor([&] { return confirmed.contains("m-1"); }, testsupport::waitLimitMs() * 6))
        << "logins: " << records.logins() << ", resumed: " << records.resumptions()
        << "; drops: " << qPrintable(login.drops.join(" | "));
    EXPECT_EQ(records.resumptions(), 2);
    EXPECT_EQ(records.logins(), 4) << "the first session, two resumed ones, a new one";
    EXPECT_FALSE(stream.resumedSession());
    const QByteArray last = records.received(records.logins());
    EXPECT_EQ(occurrences(last, "<message"), 1) << last.constData();
    EXPECT_TRUE(last.contains("urn:xmpp:mam:2")) << "the archive is asked before it goes again";
    EXPECT_LT(last.indexOf("urn:xmpp:mam:2"), last.indexOf("<message"));
    stream.removeDelegate(&login);
}

TEST_F(XmppStreamTransportTest, AStanzaIsDeliveredAsSoonAsItsLastRecordArrived)
{
    // Where a stanza ends within the last 16 KiB record decides how much of it the TLS
    // library has already read from the socket when the socket runs dry.
    testsupport::RecordTlsServer records(server.certificateFile(), server.keyFile(), server.domain());
    ASSERT_TRUE(records.start());
    XmppStream stream;
    TransportLogin login;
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

TEST_F(XmppStreamTransportTest, AnArchiveThatNeverAnswersHoldsWhatWaitsOnlyForAWhile)
{
    // A new session asks the account's archive which of the unconfirmed messages the server
    // has before sending them again; a server that never answers (this one answers nothing
    // after the login), or one that answers each page just within the time allowed, page
    // after page (a busy server with a long archive), must not hold them, nor what is typed
    // meanwhile, for longer than that time.
    const struct {
        const char *name;
        bool answersPages;
    } cases[] = {
        {"an archive that never answers", false},
        {"an archive that answers each page just in time", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::RecordTlsServer records(server.certificateFile(), server.keyFile(), server.domain());
        ASSERT_TRUE(records.start());
        XmppStream stream;
        platform::XmppOutbox outbox(home() + "/outbox-" + QString::number(c.answersPages) + ".sqlite");
        constexpr int kLimitMs = 1500;
        outbox.setArchiveCheckLimitMs(kLimitMs);
        ASSERT_TRUE(outbox.activate(&stream));
        TransportLogin login;
        loginThrough(stream, login, records.port());
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(testsupport::waitFor([&] { return outbox.isLoaded(); }));
        ASSERT_TRUE(outbox.sendMessage(chatMessage(bare("bob"), "unconfirmed")));
        ASSERT_TRUE(testsupport::waitFor([&] { return records.received(1).contains("unconfirmed"); }))
            << qPrintable(records.errorText());

        stream.disconnect();
        ASSERT_TRUE(stream.connectWithTimeout());
        ASSERT_TRUE(testsupport::waitFor([&] { return login.authentications == 2; }, testsupport::waitLimitMs() * 3));
        // Each question to the archive answered two thirds of the time allowed after it came:
        // an empty page that says more follow.
        QStringList answered;
        QTimer pages;
        QObject::connect(&pages, &QTimer::timeout, [&] {
            static const QRegularExpression question(
                QStringLiteral(R"(<iq ([^>]*)><query xmlns=["']urn:xmpp:mam:2["'])"));
            static const QRegularExpression idAttribute(QStringLiteral(R"(\bid=["']([^"']+)["'])"));
            for (auto it = question.globalMatch(QString::fromUtf8(records.received(2))); it.hasNext();) {
                const QString id = idAttribute.match(it.next().captured(1)).captured(1);
                if (id.isEmpty() || answered.contains(id))
                    continue;
                answered << id;
                const QString page = QString::number(answered.size());
                records.send(("<iq type='result' id='" + id + "'><fin xmlns='urn:xmpp:mam:2'>"
                              "<set xmlns='http://jabber.org/protocol/rsm'><first>p" + page + "</first><last>p" +
                              page + "</last></set></fin></iq>").toUtf8());
            }
        });
        if (c.answersPages)
            pages.start(kLimitMs * 2 / 3);
        ASSERT_TRUE(testsupport::waitFor([&] { return records.received(2).contains("urn:xmpp:mam:2"); }))
            << "no question to the archive in the new session";
        ASSERT_TRUE(outbox.sendMessage(chatMessage(bare("bob"), "typed while the archive is asked")));
        QElapsedTimer held;
        held.start();
        ASSERT_TRUE(testsupport::waitFor([&] { return records.received(2).contains("typed while the archive is asked"); },
                                         testsupport::waitLimitMs() * 2))
            << "still held";
        pages.stop();
        EXPECT_GE(held.elapsed(), kLimitMs / 2) << "sent before the archive's time was up";
        // The time allowed is the whole check's: a page answered in time does not start it
        // again (with that, the check went on for its 50 pages while everything waited).
        EXPECT_LE(answered.size(), 4) << "pages asked while the messages waited";
        const QByteArray said = records.received(2);
        EXPECT_LT(said.indexOf("unconfirmed"), said.indexOf("typed while the archive is asked"))
            << "the older message went first";
        EXPECT_GE(said.indexOf("unconfirmed"), 0);
        stream.removeDelegate(&login);
    }
}

TEST_F(XmppStreamTransportTest, NoAcknowledgementCoversAMessageBeforeItIsFiled)
{
    // The server sends a message and asks at once how many stanzas the client has, as
    // prosody and ejabberd do. The answer may count the message only once it is filed; a
    // filing that fails leaves the count short, and the server sends the message again in
    // the next session.
    const struct {
        const char *name;
        int failures;
    } cases[] = {
        {"a slow commit", 0},
        {"a slow commit that fails once", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::RecordTlsServer records(server.certificateFile(), server.keyFile(), server.domain());
        records.setStreamManagement(true);
        ASSERT_TRUE(records.start());
        XmppStream stream;
        Filing filing;
        filing.server = &records;
        filing.failures = c.failures;
        platform::XmppReconnect reconnect;
        reconnect.activate(&stream);
        loginThrough(stream, filing, records.port());
        if (HasFatalFailure())
            return;
        const QByteArray message = messageThenRequest(server.domain(), "filed once");
        for (int session = 1; session <= c.failures + 1; ++session) {
            ASSERT_TRUE(testsupport::waitFor(
                [&] { return records.logins() == session && filing.authentications == session; },
                testsupport::waitLimitMs() * 2))
                << "session " << session << ": " << qPrintable(records.errorText());
            records.send(message);
        }
        const int last = c.failures + 1;
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return Filing::highestAcknowledged(records.received(last)) >= 1; },
            testsupport::waitLimitMs() * 2))
            << "the filed message was never acknowledged";
        EXPECT_EQ(filing.filed, QStringList{"filed once"});
        EXPECT_EQ(filing.acknowledgedAtCommitReturn, QList<int>(last, -1))
            << "the server was told of the message before its filing returned";
        for (int session = 1; session < last; ++session)
            EXPECT_LT(Filing::highestAcknowledged(records.received(session)), 1)
                << "session " << session << " acknowledged a message whose filing failed";
        EXPECT_EQ(Filing::highestAcknowledged(records.received(last)), 1);
        reconnect.deactivate();
        stream.removeDelegate(&filing);
    }
}

TEST_F(XmppStreamTransportTest, AStreamThatClosesTellsTheServerWhatItFiledSinceItsLastQuestion)
{
    // The server asked for the count after two messages; three more came after its question.
    // Closed then, the stream tells the server all five before its closing tag, so that the
    // server hands none of them to the account's next session again. While a filing is still
    // under way when the stream closes, the server is told nothing it covers: it keeps those
    // as unacknowledged (a second copy later, never a loss).
    const struct {
        const char *name;
        bool filingHeld;
        int told; // the highest count the server has at the end
    } cases[] = {
        {"everything filed", false, 5},
        {"a filing still under way", true, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::RecordTlsServer records(server.certificateFile(), server.keyFile(), server.domain());
        records.setStreamManagement(true);
        ASSERT_TRUE(records.start());
        platform::XmppMessageArchivingStorage storage;
        XmppStream stream;
        platform::XmppMessageArchiving archiving(&storage);
        archiving.activate(&stream);
        std::atomic<bool> hold{false};
        std::atomic<bool> inCommit{false};
        QSemaphore letGo;
        storage.setBeforeCommitForTests([&] {
            if (hold) {
                inCommit = true;
                letGo.tryAcquire(1, testsupport::waitLimitMs());
            }
            return true;
        });
        TransportLogin login;
        loginThrough(stream, login, records.port());
        if (HasFatalFailure())
            return;
        const QByteArray domain = server.domain().toUtf8();
        auto message = [&](int n) {
            return "<message from='bob@" + domain + "/r' to='alice@" + domain + "/r' type='chat' id='m" +
                   QByteArray::number(n) + "'><body>" + QByteArray::number(n) + "</body></message>";
        };
        records.send(message(1) + message(2) + "<r xmlns='urn:xmpp:sm:3'/>");
        ASSERT_TRUE(testsupport::waitFor([&] { return Filing::highestAcknowledged(records.received(1)) == 2; }))
            << qPrintable(records.errorText());
        hold = c.filingHeld;
        records.send(message(3) + message(4) + message(5));
        ASSERT_TRUE(testsupport::waitFor([&] { return login.messages.size() == 5; }));
        if (c.filingHeld) {
            ASSERT_TRUE(testsupport::waitFor([&] { return inCommit.load(); }));
        } else {
            // Filed: the archive's writer has answered for all five.
            storage.flush();
            ASSERT_EQ(storage.messages("bob@" + server.domain(), "alice@" + server.domain()).size(), 5);
            QCoreApplication::sendPostedEvents(); // its answer to the stream
        }
        stream.disconnect();
        // The filing answers after the close was asked for (the library writes nothing while
        // one is under way).
        letGo.release();
        ASSERT_TRUE(testsupport::waitFor([&] { return records.received(1).contains("</stream:stream>"); }))
            << qPrintable(records.errorText());
        const QByteArray said = records.received(1);
        EXPECT_EQ(Filing::highestAcknowledged(said), c.told) << said.right(300).toStdString();
        if (!c.filingHeld) {
            const qsizetype answer = said.lastIndexOf("<a xmlns='urn:xmpp:sm:3' h='5'/>");
            EXPECT_TRUE(answer >= 0 && answer < said.lastIndexOf("</stream:stream>")) << "told after the closing tag";
        }
        archiving.deactivate();
        stream.removeDelegate(&login);
    }
}

TEST_F(XmppStreamTransportTest, TheArchivesCommitHoldsTheAcknowledgementButNotTheWindow)
{
    // The real archive, its commit held on the disk (a hook of the store's) until the test
    // lets it go: meanwhile the interface thread goes on turning and the server is told of
    // nothing; once the commit answered, the server is told of the message (or, when the
    // commit failed, the link is dropped unacknowledged and the message comes again in the
    // next session, filed once).
    const struct {
        const char *name;
        bool fails;
    } cases[] = {
        {"a commit that succeeds", false},
        {"a commit that fails", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::RecordTlsServer records(server.certificateFile(), server.keyFile(), server.domain());
        records.setStreamManagement(true);
        ASSERT_TRUE(records.start());
        platform::XmppMessageArchivingStorage storage;
        XmppStream stream;
        platform::XmppMessageArchiving archiving(&storage);
        archiving.activate(&stream);
        std::atomic<int> commits{0};
        std::atomic<bool> inCommit{false};
        QSemaphore letGo;
        std::atomic<bool> failNext{c.fails};
        storage.setBeforeCommitForTests([&] {
            inCommit = true;
            ++commits;
            // Bounded, so that a commit made on the interface thread ends the test as a failure
            // rather than a hang.
            letGo.tryAcquire(1, testsupport::waitLimitMs());
            inCommit = false;
            return !failNext.exchange(false);
        });
        TransportLogin login;
        platform::XmppReconnect reconnect;
        reconnect.activate(&stream);
        loginThrough(stream, login, records.port());
        if (HasFatalFailure())
            return;
        const QByteArray message = messageThenRequest(server.domain(), "kept first");
        const int sessions = c.fails ? 2 : 1;
        for (int session = 1; session <= sessions; ++session) {
            ASSERT_TRUE(testsupport::waitFor(
                [&] { return records.logins() == session && login.authentications == session; },
                testsupport::waitLimitMs() * 2))
                << "session " << session << ": " << qPrintable(records.errorText());
            records.send(message);
            ASSERT_TRUE(testsupport::waitFor([&] { return inCommit.load() && commits == session; },
                                             testsupport::waitLimitMs()))
                << "session " << session << ": the message's commit never began";
            // The interface thread turns while the commit waits for the disk.
            int ticks = 0;
            QTimer beat;
            QObject::connect(&beat, &QTimer::timeout, [&] { ticks += inCommit ? 1 : 0; });
            beat.start(1);
            EXPECT_TRUE(testsupport::waitFor([&] { return ticks >= 3 || !inCommit; }, testsupport::waitLimitMs()) &&
                        inCommit)
                << "session " << session << ": the interface thread waited for the commit";
            EXPECT_LT(Filing::highestAcknowledged(records.received(session)), 1)
                << "session " << session << ": acknowledged before the commit answered";
            letGo.release();
        }
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return Filing::highestAcknowledged(records.received(sessions)) >= 1; },
            testsupport::waitLimitMs() * 2))
            << "the filed message was never acknowledged";
        if (c.fails) {
            EXPECT_LT(Filing::highestAcknowledged(records.received(1)), 1)
                << "the session whose commit failed acknowledged the message";
        }
        storage.flush();
        QStringList filed;
        for (const auto &m : storage.messages("bob@" + server.domain(), "alice@" + server.domain()))
            filed << m.body;
        EXPECT_EQ(filed, QStringList{"kept first"});
        reconnect.deactivate();
        archiving.deactivate();
        stream.removeDelegate(&login);
    }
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
        TransportLogin login;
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
        // A last message each way: a second copy of either would come before it. The stream
        // then closes at once, with the last one just read: the server must not hand it to
        // the next case's session again (the stream tells it what it has before it closes).
        ASSERT_TRUE(stream.sendElement(chatMessage(bare("bob"), "last to bob")));
        bob.say(bare("alice"), "last to alice");
        ASSERT_TRUE(testsupport::waitFor([&] { return bodies(bob.messages).contains("last to bob"); },
                                         testsupport::waitLimitMs() * 2));
        ASSERT_TRUE(testsupport::waitFor([&] { return bodies(login.messages).contains("last to alice"); },
                                         testsupport::waitLimitMs() * 2));
        EXPECT_EQ(bodies(bob.messages), (QStringList{"in flight", "last to bob"}));
        EXPECT_EQ(bodies(login.messages), (QStringList{"meanwhile", "last to alice"}));
        reconnect.deactivate();
        stream.removeDelegate(&login);
    }
}

// Thousands of messages handed over on a link that had stopped passing anything go again once
// the session is resumed, each once and in order, and a message sent as the stream reports the
// resumption goes after every one of them (the resend is handed to the library a slice at a
// time, and what is sent meanwhile waits behind it).
//
// The window's longest stall is recorded, not bounded: bench_UnacknowledgedStanzasBench gives
// it in Release. Under the sanitizers it was 117 to 133 ms on a quiet machine, but with six
// copies of the test program on three cores the thread's own time on a core in its longest
// gap reached 182 to 528 ms, and handing all 10,000 over at once (unparsed) gave 167 to 286 ms:
// no bound tells the two apart whatever the machine's load.
constexpr int kSentAgain = 10000;

TEST_F(XmppStreamTransportTest, ThousandsSentAgainAfterAResumptionGoInSlicesAheadOfWhatFollows)
{
    // Sends a message the moment the stream reports the resumed session, as the outbox does.
    struct SendsOnResumption : TransportLogin {
        QString to;
        void xmppStreamDidAuthenticate(XmppStream *s) override
        {
            TransportLogin::xmppStreamDidAuthenticate(s);
            if (authentications == 2)
                s->sendElement(chatMessage(to, "after the resumption"));
        }
    };
    testsupport::LoopbackRelay relay(server.port());
    ASSERT_TRUE(relay.start());
    XmppStream stream;
    SendsOnResumption login;
    login.to = bare("bob");
    platform::XmppReconnect reconnect;
    reconnect.activate(&stream);
    loginThrough(stream, login, relay.port());
    if (HasFatalFailure())
        return;
    testsupport::ChatPeer bob(server, "bob", "pw2");
    ASSERT_TRUE(bob.login());

    relay.dropOpenConnectionsNow();
    QStringList expected;
    for (int i = 0; i < kSentAgain; ++i) {
        expected << QStringLiteral("again %1").arg(i);
        ASSERT_TRUE(stream.sendElement(chatMessage(bare("bob"), expected.last())));
    }
    expected << "after the resumption";
    ASSERT_GE(stream.unacknowledgedStanzas(), kSentAgain);

    testsupport::InterfaceWatch watch;
    relay.cutOpenConnections();
    ASSERT_TRUE(testsupport::waitFor([&] { return login.authentications == 2; }, testsupport::waitLimitMs() * 3))
        << qPrintable(login.drops.join(" | "));
    ASSERT_TRUE(stream.resumedSession());
    // Looked at in constant time: the watch counts the wait's own checks too.
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            return bob.messages.size() >= expected.size() &&
                   bob.messages.last().childText("body") == "after the resumption";
        },
        testsupport::waitLimitMs() * 6))
        << bob.messages.size() << " of " << expected.size() << " arrived";
    ASSERT_TRUE(testsupport::waitFor([&] { return stream.unacknowledgedStanzas() == 0; }, testsupport::waitLimitMs()))
        << "the server counted every one";
    RecordProperty("resend_longest_stall_ms", int(watch.longestMs()));
    RecordProperty("resend_longest_on_core_ms", int(watch.longestOnCoreMs()));
    // The last one arrived after every one before it: nothing else is on its way.
    const QStringList got = bodies(bob.messages);
    EXPECT_EQ(got.size(), expected.size()) << "each once";
    EXPECT_TRUE(got == expected) << "in the order handed over; first difference at "
                                 << std::mismatch(got.cbegin(), got.cend(), expected.cbegin(), expected.cend()).first -
                                        got.cbegin();
    reconnect.deactivate();
    stream.removeDelegate(&login);
}

TEST_F(XmppStreamTransportTest, ALinkThatDiesWithoutClosingIsNoticedAndWhatWasSentArrives)
{
    testsupport::LoopbackRelay relay(server.port());
    ASSERT_TRUE(relay.start());
    XmppStream stream;
    TransportLogin login;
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
    TransportLogin login;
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

TEST_F(XmppStreamTransportTest, ARefusedCertificateStaysToldThroughLaterFailuresUntilALogin)
{
    // The certificate is refused, then the network fails in an ordinary way: the screens
    // must still be able to say that the certificate is the trouble, until a login succeeds.
    testsupport::LoopbackRelay relay(server.port());
    ASSERT_TRUE(relay.start());
    XmppStream stream;
    TransportLogin login;
    login.password = "secret";
    stream.setHostName(server.host());
    stream.setHostPort(relay.port());
    stream.setMyJID(XmppJID::jidWithUser("alice", server.domain()));
    stream.addDelegate(&login);

    ASSERT_TRUE(stream.connectWithTimeout());
    ASSERT_TRUE(testsupport::waitFor([&] { return login.drops.size() == 1; }));
    EXPECT_TRUE(stream.certificateRefused()) << qPrintable(login.drops.join(" | "));

    relay.setRefusing(true);
    ASSERT_TRUE(stream.connectWithTimeout());
    ASSERT_TRUE(testsupport::waitFor([&] { return login.drops.size() == 2; }));
    EXPECT_TRUE(stream.certificateRefused()) << "forgotten after: " << qPrintable(login.drops.last());

    relay.setRefusing(false);
    stream.setTrustedCertificateFile(server.certificateFile());
    ASSERT_TRUE(stream.connectWithTimeout());
    ASSERT_TRUE(testsupport::waitFor([&] { return login.authentications == 1; }, testsupport::waitLimitMs() * 2))
        << qPrintable(login.drops.join(" | "));
    EXPECT_FALSE(stream.certificateRefused());
    stream.removeDelegate(&login);
}

TEST_F(XmppStreamTransportTest, AProgramThatKeepsTheBrokenPipeSignalSurvivesADroppedLink)
{
    // The stream is a library class: it may not rely on the application having told the
    // process to ignore SIGPIPE.
    ASSERT_FALSE(g_isEmbedder);
    QProcess embedder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kEmbedderVariable, QStringList{server.host(), QString::number(server.port()), server.domain(),
                                              server.certificateFile()}
                                      .join(QLatin1Char('|')));
    embedder.setProcessEnvironment(env);
    embedder.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(embedder.waitForFinished(testsupport::waitLimitMs() * 3));
    const QByteArray said = embedder.readAllStandardError().right(2000);
    ASSERT_EQ(embedder.exitStatus(), QProcess::NormalExit)
        << "ended by signal " << embedder.exitCode() << "\n" << said.constData();
    EXPECT_EQ(embedder.exitCode(), 0) << said.constData();
}

INSTANTIATE_TEST_SUITE_P(Servers, XmppStreamTransportServersTest, testing::ValuesIn(testsupport::everyChatServer()),
                         testsupport::chatServerTestName);

} // namespace
