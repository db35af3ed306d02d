#include "platform/app/Scheduler.h"
#include "platform/xmpp/ChatStoreSchema.h"
#include "platform/xmpp/XmppMessageArchiveManagement.h"
#include "platform/xmpp/XmppMessageArchiving.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppStreamDelegate.h"

#include "platform/xmpp/XmppReconnect.h"

#include "support/ChatPeer.h"
#include "support/HomeTest.h"
#include "support/LoopbackRelay.h"
#include "support/ProsodyFixture.h"
#include "support/RecordTlsServer.h"
#include "support/ScriptedArchive.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <atomic>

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

// Counts the ends of the archive's pages as they arrive (before the catch-up reads them).
struct PageEnds : platform::XmppStreamDelegate {
    std::atomic<int> seen{0};
    bool xmppStreamDidReceiveIQ(XmppStream *, const XmlElement &iq) override
    {
        if (!iq.child(QStringLiteral("fin"), QStringLiteral("urn:xmpp:mam:2")).isNull())
            ++seen;
        return false;
    }
};

// 100 messages in bob's archive on a server of the test's own, pages of 50, each page written
// in two pieces: the catch-up commits the first 25 results of a page before the rest and the
// page's end (with its checkpoint) arrive. One commit of the catch-up fails, held until the
// next page end came (at most 300 ms), so what follows it is handed to the store before the
// failure is known. The connection drops, the next session goes on from the checkpoint:
// every message filed once, in order, whichever commit failed.
TEST_F(XmppMessageArchiveManagementTest, ACommitThatFailsAnywhereInTheCatchUpLosesNoMessage)
{
    struct Case {
        const char *name;
        int failing; // the catch-up's commit that fails, from 1 (0: none)
    };
    const QList<Case> cases{
        {"no commit fails", 0},     {"the first commit fails", 1}, {"the second commit fails", 2},
        {"the third commit fails", 3}, {"the fourth commit fails", 4},
    };
    constexpr int n = 100;
    constexpr int kPage = 50;
    constexpr int kFirstPiece = 25;
    const qint64 now = platform::Scheduler::instance().nowMs();
    QList<QByteArray> messages;
    for (int i = 0; i < n; ++i)
        messages << testsupport::ScriptedArchive::chatMessage(aliceJid(), bobJid(), i, n, now);
    QStringList expected;
    for (int i = 0; i < n; ++i)
        expected << QStringLiteral("m%1").arg(i);

    int run = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++run;
        testsupport::ScriptedArchive archive(bobJid(), messages, kPage);
        std::atomic<int> commits{0};
        PageEnds ends;
        // The second piece of a page goes once the first piece's commit began.
        archive.setSplit(kFirstPiece, [&](int) {
            const int before = commits;
            QElapsedTimer waited;
            waited.start();
            while (commits == before && waited.elapsed() < testsupport::waitLimitMs())
                QThread::msleep(1);
        });
        testsupport::RecordTlsServer records(server.certificateFile(), server.keyFile(), server.domain());
        records.setIqAnswer(archive.answer());
        ASSERT_TRUE(records.start());

        platform::XmppMessageArchivingStorage storage;
        storage.setBeforeCommitForTests([&] {
            const int commit = ++commits;
            if (commit != c.failing)
                return true;
            const int before = ends.seen;
            QElapsedTimer waited;
            waited.start();
            while (ends.seen == before && waited.elapsed() < 300)
                QThread::msleep(1);
            return false;
        });
        XmppStream bob;
        bob.setHostName(server.host());
        bob.setHostPort(records.port());
        bob.setTrustedCertificateFile(server.certificateFile());
        bob.setMyJID(platform::XmppJID::jidWithUser(QStringLiteral("bob"), server.domain()));
        CatchUpLogin login;
        bob.addDelegate(&login);
        bob.addDelegate(&ends);
        platform::XmppMessageArchiving archiving(&storage);
        archiving.activate(&bob);
        platform::XmppMessageArchiveManagement catchUp(&archiving);
        catchUp.setCatchUpFrom([&]() -> std::optional<qint64> { return now - 60 * 60 * 1000; });
        catchUp.activate(&bob);
        platform::XmppReconnect reconnect;
        reconnect.activate(&bob);
        // The session whose catch-up ended last: one whose last commit fails has ended its
        // reading before the failure drops it.
        std::atomic<int> caughtUpIn{0};
        QObject::connect(&catchUp, &platform::XmppMessageArchiveManagement::caughtUp,
                         [&] { caughtUpIn = records.logins(); });

        ASSERT_TRUE(bob.connectWithTimeout());
        const int sessions = c.failing > 0 ? 2 : 1;
        ASSERT_TRUE(testsupport::waitFor([&] { return caughtUpIn == sessions; }, testsupport::waitLimitMs() * 4))
            << "sessions " << records.logins() << ", questions " << archive.queries() << ", commits " << commits;
        storage.flush();
        QStringList filed;
        for (const platform::XmppArchivedMessage &m : storage.messages(aliceJid(), bobJid()))
            filed << m.body;
        EXPECT_EQ(filed, expected) << filed.size() << " filed";
        EXPECT_EQ(records.logins(), sessions);

        reconnect.deactivate();
        catchUp.deactivate();
        archiving.deactivate();
        bob.removeDelegate(&ends);
        bob.removeDelegate(&login);
        bob.disconnect();
        storage.close();
        // The next case begins with an empty archive.
        QFile::remove(platform::ChatStoreSchema::archivePath());
        QFile::remove(platform::ChatStoreSchema::archivePath() + QStringLiteral("-wal"));
        QFile::remove(platform::ChatStoreSchema::archivePath() + QStringLiteral("-shm"));
    }
}

} // namespace
