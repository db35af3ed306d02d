// The stream's connection while the server stalls its TLS handshake: the interface thread
// goes on, a handshake that never ends is given up within the stream's answer limit and the
// reconnection's back-off logs in once the server behaves, and a disconnection asked for in
// the middle of the stall ends the attempt at once. And while the server leaves a login
// unanswered: the stream given up then leaves nothing of the library behind.
#include "platform/xmpp/XmppOutbox.h"
#include "platform/xmpp/XmppReconnect.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include "support/ChatServer.h"
#include "support/HomeTest.h"
#include "support/InterfaceWatch.h"
#include "support/LoopbackRelay.h"
#include "support/RecordTlsServer.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ANLAN_LEAK_CHECK 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define ANLAN_LEAK_CHECK 1
#endif
#ifdef ANLAN_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

using platform::XmppJID;
using platform::XmppStream;

namespace {

const QString kDomain = QStringLiteral("anlan.local");

// The interface thread's longest pause (its own time, without the run-queue wait): far below
// the stalls the tests make (3 s and more), which a wait for the server would last, far above
// a turn of the event loop under the sanitizers on a busy machine (tens of ms).
constexpr qint64 kLongestStallMs = 1000;
// What a busy machine may add, on the clock, to a limit's timer or to a call that must not
// wait for the server: far below the stalls the tests make (30 s) and a wrong limit's seconds.
constexpr qint64 kClockSlackMs = 3000;

// Logs in with any password; notes each drop with its reason and when it came.
struct Attempts : platform::XmppStreamDelegate {
    int authentications = 0;
    QStringList drops;
    QElapsedTimer clock;
    qint64 firstDropMs = -1;
    Attempts() { clock.start(); }
    void xmppStreamDidConnect(XmppStream *s) override { s->authenticateWithPassword(QStringLiteral("pw")); }
    void xmppStreamDidAuthenticate(XmppStream *) override { ++authentications; }
    void xmppStreamDidDisconnect(XmppStream *, const QString &why) override
    {
        if (firstDropMs < 0)
            firstDropMs = clock.elapsed();
        drops << why;
    }
};

class XmppStreamHandshakeTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        QString error;
        ASSERT_TRUE(testsupport::ChatServer::makeCertificate(certificates.path(), kDomain, &certificate, &key,
                                                             &error))
            << qPrintable(error);
        server = std::make_unique<testsupport::RecordTlsServer>(certificate, key, kDomain);
    }
    void TearDown() override
    {
        if (server)
            server->setHandshakeStallMs(0); // a stall still under way ends with the test
        stream.reset();
        server.reset();
        HomeTest::TearDown();
    }
    // A stream that trusts the server's certificate, reporting to attempts.
    void makeStream()
    {
        stream = std::make_unique<XmppStream>();
        stream->setHostName(QStringLiteral("127.0.0.1"));
        stream->setHostPort(server->port());
        stream->setMyJID(XmppJID::jidWithUser(QStringLiteral("alice"), kDomain));
        stream->setTrustedCertificateFile(certificate);
        stream->addDelegate(&attempts);
    }

    QTemporaryDir certificates;
    QString certificate;
    QString key;
    std::unique_ptr<testsupport::RecordTlsServer> server;
    std::unique_ptr<XmppStream> stream;
    Attempts attempts;
};

TEST_F(XmppStreamHandshakeTest, AStalledHandshakeLeavesTheInterfaceThreadFreeAndStillLogsIn)
{
    server->setHandshakeStallMs(3000);
    ASSERT_TRUE(server->start());
    makeStream();
    testsupport::InterfaceWatch watch;
    QElapsedTimer wall;
    wall.start();
    ASSERT_TRUE(stream->connectWithTimeout());
    // While the server stalls, the stream answers as it stood.
    ASSERT_TRUE(testsupport::waitFor([&] { return server->stalling(); }));
    EXPECT_EQ(stream->state(), XmppStream::State::Connected);
    EXPECT_FALSE(stream->isSecure());
    EXPECT_FALSE(stream->certificateRefused());
    EXPECT_FALSE(stream->sendElement(platform::XmlElement(QStringLiteral("presence"))));
    ASSERT_TRUE(testsupport::waitFor([&] { return attempts.authentications == 1; }, 3000 + testsupport::waitLimitMs()))
        << "drops: " << qPrintable(attempts.drops.join(QStringLiteral("; ")))
        << "; server: " << qPrintable(server->errorText());
    EXPECT_GE(wall.elapsed(), 3000); // the stall did happen, and was waited out
    EXPECT_TRUE(stream->isSecure());
    EXPECT_TRUE(stream->isAuthenticated());
    EXPECT_TRUE(attempts.drops.isEmpty());
    EXPECT_LT(watch.longestMs(), kLongestStallMs) << "longest gap as the clock saw it: " << watch.longestWallMs();
}

TEST_F(XmppStreamHandshakeTest, AHandshakeThatNeverEndsIsGivenUpAndTheBackOffLogsInOnceTheServerBehaves)
{
    // Far longer than the limit: a stall that does not end while the stream waits. The test
    // ends it once the stream has given up.
    server->setHandshakeStallMs(30000);
    ASSERT_TRUE(server->start());
    makeStream();
    constexpr int kLimitMs = 5000; // the shortest the stream allows a handshake
    stream->setAnswerLimitForTests(kLimitMs);
    platform::XmppReconnect reconnect;
    reconnect.activate(stream.get());
    testsupport::InterfaceWatch watch;
    const qint64 connectMs = attempts.clock.elapsed();
    ASSERT_TRUE(stream->connectWithTimeout());
    ASSERT_TRUE(testsupport::waitFor([&] { return server->stalling(); }));
    const qint64 stallSeenMs = attempts.clock.elapsed();
    ASSERT_TRUE(testsupport::waitFor([&] { return !attempts.drops.isEmpty(); }, kLimitMs + testsupport::waitLimitMs()));
    EXPECT_EQ(attempts.drops.first(), QStringLiteral("the server stopped answering"));
    // Given up at the limit: not before it (counted from before the handshake began), and not
    // much after it (counted from when the stall was seen).
    EXPECT_GE(attempts.firstDropMs - connectMs, kLimitMs);
    EXPECT_LT(attempts.firstDropMs - stallSeenMs, kLimitMs + kClockSlackMs);
    EXPECT_EQ(attempts.authentications, 0);
    server->setHandshakeStallMs(0);
    ASSERT_TRUE(testsupport::waitFor([&] { return attempts.authentications == 1; }, testsupport::waitLimitMs() * 2))
        << "drops: " << qPrintable(attempts.drops.join(QStringLiteral("; ")));
    EXPECT_EQ(attempts.drops.size(), 1);
    EXPECT_EQ(reconnect.attempts(), 1);
    EXPECT_EQ(server->logins(), 1);
    EXPECT_LT(watch.longestMs(), kLongestStallMs) << "longest gap as the clock saw it: " << watch.longestWallMs();
    reconnect.deactivate();
}

TEST_F(XmppStreamHandshakeTest, ADisconnectionInTheMiddleOfAStalledHandshakeEndsTheAttemptAtOnce)
{
    server->setHandshakeStallMs(30000);
    ASSERT_TRUE(server->start());
    makeStream();
    platform::XmppReconnect reconnect;
    reconnect.activate(stream.get());
    testsupport::InterfaceWatch watch;
    ASSERT_TRUE(stream->connectWithTimeout());
    ASSERT_TRUE(testsupport::waitFor([&] { return server->stalling(); }));
    QElapsedTimer call;
    call.start();
    stream->disconnect();
    EXPECT_LT(call.elapsed(), kClockSlackMs);
    EXPECT_TRUE(stream->isDisconnected());
    // The disconnection is told once, as one asked for (no reason), and not tried again.
    ASSERT_TRUE(testsupport::waitFor([&] { return !attempts.drops.isEmpty(); }));
    EXPECT_EQ(attempts.drops, QStringList{QString()});
    EXPECT_EQ(reconnect.nextDelayMs(), 1000);
    // A new attempt goes through once the server behaves.
    server->setHandshakeStallMs(0);
    ASSERT_TRUE(stream->connectWithTimeout());
    ASSERT_TRUE(testsupport::waitFor([&] { return attempts.authentications == 1; }, testsupport::waitLimitMs() * 2))
        << "drops: " << qPrintable(attempts.drops.join(QStringLiteral("; ")));
    EXPECT_EQ(attempts.drops.size(), 1);
    EXPECT_EQ(reconnect.attempts(), 0);
    EXPECT_LT(watch.longestMs(), kLongestStallMs) << "longest gap as the clock saw it: " << watch.longestWallMs();
    reconnect.deactivate();
}

TEST_F(XmppStreamHandshakeTest, AStreamGivenUpWhileItsLoginIsUnansweredLeavesNothingOfTheLibraryBehind)
{
    // The library keeps a SCRAM login's state until the server answers; a connection
    // released before that kept it for good.
    server->setLoginUnanswered(true);
    ASSERT_TRUE(server->start());
    makeStream();
    ASSERT_TRUE(stream->connectWithTimeout());
    ASSERT_TRUE(testsupport::waitFor([&] { return server->loginAwaited(); }))
        << "drops: " << qPrintable(attempts.drops.join(QStringLiteral("; ")))
        << "; server: " << qPrintable(server->errorText());
    EXPECT_FALSE(stream->isAuthenticated());
    stream.reset();
    ASSERT_TRUE(testsupport::waitFor([&] { return !server->loginAwaited(); })); // the server saw it go
    EXPECT_TRUE(server->errorText().isEmpty()) << qPrintable(server->errorText());
#ifdef ANLAN_LEAK_CHECK
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer's report is above";
#endif
}

TEST_F(XmppStreamHandshakeTest, ALoginTheServerNeverAnswersIsGivenUpAndTriedAgainWithTheBackOff)
{
    // The server takes <auth> and says nothing more. The whole login has a limit (twice the
    // answer limit, never under 10 s), after which the attempt is given up and the
    // reconnection's back-off tries again.
    server->setLoginUnanswered(true);
    ASSERT_TRUE(server->start());
    makeStream();
    constexpr int kAnswerLimitMs = 1500;
    constexpr qint64 kLoginLimitMs = 10000;
    stream->setAnswerLimitForTests(kAnswerLimitMs);
    platform::XmppReconnect reconnect;
    reconnect.activate(stream.get());
    const qint64 connectMs = attempts.clock.elapsed();
    ASSERT_TRUE(stream->connectWithTimeout());
    ASSERT_TRUE(testsupport::waitFor([&] { return server->loginAwaited(); }))
        << "server: " << qPrintable(server->errorText());
    ASSERT_TRUE(testsupport::waitFor([&] { return !attempts.drops.isEmpty(); }, kLoginLimitMs + testsupport::waitLimitMs()))
        << "the login was never given up";
    EXPECT_EQ(attempts.drops.first(), QStringLiteral("the server stopped answering"));
    EXPECT_GE(attempts.firstDropMs - connectMs, kLoginLimitMs);
    EXPECT_LT(attempts.firstDropMs - connectMs, kLoginLimitMs + kClockSlackMs);
    EXPECT_EQ(attempts.authentications, 0);
    // Tried again after the back-off's first pause: the server sees a second login.
    ASSERT_TRUE(testsupport::waitFor([&] { return reconnect.attempts() == 1 && server->loginAwaited(); },
                                     testsupport::waitLimitMs()));
    EXPECT_EQ(reconnect.nextDelayMs(), 2000);
    reconnect.deactivate();
}

TEST_F(XmppStreamHandshakeTest, ABareRefusalOfTheResumptionGoesOnToANewSessionAtOnceAndWhatWaitsGoes)
{
    // The server offers resumption, then answers the client's <resume/> with a bare
    // <failed/>: the stream must bind a new session at once, not wait for a limit, and the
    // message kept meanwhile goes in it.
    server->setStreamManagement(true);
    server->setResumptionRefusedBare(true);
    ASSERT_TRUE(server->start());
    testsupport::LoopbackRelay relay(server->port());
    ASSERT_TRUE(relay.start());
    makeStream();
    stream->setHostPort(relay.port());
    platform::XmppReconnect reconnect;
    reconnect.activate(stream.get());
    platform::XmppOutbox outbox(home() + QStringLiteral("/outbox.sqlite"));
    ASSERT_TRUE(outbox.activate(stream.get()));
    ASSERT_TRUE(testsupport::waitFor([&] { return outbox.isLoaded(); }));
    ASSERT_TRUE(stream->connectWithTimeout());
    ASSERT_TRUE(testsupport::waitFor([&] { return attempts.authentications == 1; }, testsupport::waitLimitMs() * 2))
        << "drops: " << qPrintable(attempts.drops.join(QStringLiteral("; ")))
        << "; server: " << qPrintable(server->errorText());

    relay.cutOpenConnections();
    ASSERT_TRUE(testsupport::waitFor([&] { return stream->isDisconnected(); }));
    platform::XmlElement message(QStringLiteral("message"));
    message.setAttribute(QStringLiteral("to"), QStringLiteral("bob@") + kDomain);
    message.setAttribute(QStringLiteral("type"), QStringLiteral("chat"));
    platform::XmlElement body(QStringLiteral("body"));
    body.setText(QStringLiteral("kept while the link was down"));
    message.addChild(body);
    ASSERT_TRUE(outbox.sendMessage(message));

    QElapsedTimer sinceCut;
    sinceCut.start();
    // Within the back-off's first pause and a login, far inside the 30 s login limit.
    ASSERT_TRUE(testsupport::waitFor([&] { return attempts.authentications == 2; }, testsupport::waitLimitMs() * 2))
        << "drops: " << qPrintable(attempts.drops.join(QStringLiteral("; ")));
    EXPECT_LT(sinceCut.elapsed(), 15000);
    EXPECT_FALSE(stream->resumedSession());
    EXPECT_EQ(server->logins(), 2);
    ASSERT_TRUE(testsupport::waitFor([&] { return server->received(2).contains("kept while the link was down"); }))
        << "the second session received: " << server->received(2).left(2000).constData();
    // One drop told (the cut); the refused resumption was no failure.
    EXPECT_EQ(attempts.drops.size(), 1) << qPrintable(attempts.drops.join(QStringLiteral("; ")));
    outbox.deactivate();
    reconnect.deactivate();
}

} // namespace

#undef ANLAN_LEAK_CHECK
