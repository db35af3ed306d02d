#include "platform/app/Scheduler.h"
#include "platform/xmpp/XmppMessageArchiveManagement.h"
#include "platform/xmpp/XmppMessageArchiving.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include "support/ChatPeer.h"
#include "support/HomeTest.h"
#include "support/LoopbackRelay.h"
#include "support/ProsodyFixture.h"
#include "support/Wait.h"

#include <QSignalSpy>

using platform::XmlElement;
using platform::XmppStream;

namespace {

// Logs bob in with his password and says he is there.
struct CatchUpLogin : platform::XmppStreamDelegate {
    void xmppStreamDidConnect(XmppStream *s) override { s->authenticateWithPassword(QStringLiteral("pw2")); }
    void xmppStreamDidAuthenticate(XmppStream *s) override { s->sendElement(XmlElement(QStringLiteral("presence"))); }
};

// Cuts the link the moment the first page of the archive's answer has arrived: what is
// written after it (the question for the next page) never reaches the server. Listens
// before the catch-up does.
struct CutAfterFirstPage : platform::XmppStreamDelegate {
    testsupport::LoopbackRelay *relay = nullptr;
    int pages = 0;
    bool xmppStreamDidReceiveIQ(XmppStream *, const XmlElement &iq) override
    {
        if (!iq.child(QStringLiteral("fin"), QStringLiteral("urn:xmpp:mam:2")).isNull() && ++pages == 1)
            relay->dropOpenConnectionsNow();
        return false;
    }
};

class XmppMessageArchiveManagementTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        ASSERT_TRUE(server.addAccount("alice", "secret")) << qPrintable(server.errorText());
        ASSERT_TRUE(server.addAccount("bob", "pw2")) << qPrintable(server.errorText());
        ASSERT_TRUE(server.start()) << qPrintable(server.errorText());
    }
    QString bobJid() const { return QStringLiteral("bob@") + server.domain(); }
    QString aliceJid() const { return QStringLiteral("alice@") + server.domain(); }

    testsupport::ProsodyServer server;
};

// 250 messages reach bob's archive while another device of his takes them, so only the
// archive has them for this one. His catch-up reads them page by page; the link dies
// between the first and the second page. Meanwhile he sends a message an hour later (the
// latest message filed moves far past the ones not read yet); then he logs in again. The
// catch-up goes on after the last page it filed and finds every message, once.
TEST_F(XmppMessageArchiveManagementTest, ACatchUpCutBetweenTwoPagesGoesOnFromTheLastPageFiled)
{
    constexpr int n = 250;
    const qint64 floor = platform::Scheduler::instance().nowMs();
    testsupport::ChatPeer otherDevice(server, QStringLiteral("bob"), QStringLiteral("pw2"));
    ASSERT_TRUE(otherDevice.login());
    testsupport::ChatPeer alice(server, QStringLiteral("alice"), QStringLiteral("secret"));
    ASSERT_TRUE(alice.login());
    for (int i = 0; i < n; ++i)
        alice.say(bobJid(), QStringLiteral("m%1").arg(i));
    ASSERT_TRUE(testsupport::waitFor([&] { return otherDevice.messages.size() == n; }, 60000))
        << otherDevice.messages.size();

    testsupport::LoopbackRelay relay(server.port());
    ASSERT_TRUE(relay.start());
    XmppStream bob;
    bob.setHostName(server.host());
    bob.setHostPort(relay.port());
    bob.setTrustedCertificateFile(server.certificateFile());
    bob.setMyJID(platform::XmppJID::jidWithUser(QStringLiteral("bob"), server.domain()));
    CatchUpLogin login;
    CutAfterFirstPage cut;
    cut.relay = &relay;
    bob.addDelegate(&login);
    bob.addDelegate(&cut);
    platform::XmppMessageArchivingStorage storage;
    platform::XmppMessageArchiving archiving(&storage);
    archiving.activate(&bob);
    platform::XmppMessageArchiveManagement catchUp(&archiving);
    // As the application asks: from a quarter of an hour before the latest message filed.
    catchUp.setCatchUpFrom([&]() -> std::optional<qint64> {
        return qMax(floor, storage.latestTimestamp(bobJid()).value_or(floor)) -
               platform::XmppMessageArchiving::kRedeliveryWindowMs;
    });
    catchUp.activate(&bob);
    const auto filed = [&] { return storage.messages(aliceJid(), bobJid()); };

    ASSERT_TRUE(bob.connectWithTimeout());
    ASSERT_TRUE(testsupport::waitFor([&] { return cut.pages == 1 && !storage.inBurst(); }, 30000));
    storage.flush(); // the page's commit, on the store's thread
    // The server sets the page's size (prosody: at most 50, whatever was asked).
    const qsizetype firstPage = filed().size();
    ASSERT_GT(firstPage, 0);
    ASSERT_LT(firstPage, n) << "the link was cut after the first page";

    // Sent from here an hour later while the link is dead.
    platform::XmppArchivedMessage sent;
    sent.bareJidStr = aliceJid();
    sent.streamBareJidStr = bobJid();
    sent.body = QStringLiteral("an hour later");
    sent.outgoing = true;
    sent.timestampMs = platform::Scheduler::instance().nowMs() + 60 * 60 * 1000;
    ASSERT_TRUE(storage.archiveMessage(sent));

    bob.disconnect();
    ASSERT_TRUE(testsupport::waitFor([&] { return bob.isDisconnected(); }));
    QSignalSpy caughtUp(&catchUp, &platform::XmppMessageArchiveManagement::caughtUp);
    ASSERT_TRUE(bob.connectWithTimeout());
    ASSERT_TRUE(testsupport::waitFor([&] { return caughtUp.count() == 1; }, 60000));
    storage.flush();
    const QList<platform::XmppArchivedMessage> all = filed();
    QStringList bodies;
    for (const platform::XmppArchivedMessage &m : all)
        if (!m.outgoing)
            bodies << m.body;
    QStringList expected;
    for (int i = 0; i < n; ++i)
        expected << QStringLiteral("m%1").arg(i);
    EXPECT_EQ(bodies, expected);
    EXPECT_EQ(relay.connections(), 2);

    catchUp.deactivate();
    archiving.deactivate();
    bob.removeDelegate(&cut);
    bob.removeDelegate(&login);
}

} // namespace
