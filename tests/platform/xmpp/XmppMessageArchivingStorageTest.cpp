#include "platform/xmpp/XmppMessageArchivingStorage.h"

#include "platform/app/ApplicationHome.h"
#include "platform/db/SqliteConnection.h"
#include "platform/xmpp/ChatStoreSchema.h"

#include "support/HomeTest.h"
#include "support/Wait.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <atomic>
#include <chrono>
#include <thread>

using platform::XmppArchivedMessage;
using platform::XmppMessageArchivingStorage;

namespace {

using XmppMessageArchivingStorageTest = testsupport::HomeTest;

XmppArchivedMessage incoming(const QString &peer, const QString &body, qint64 timestampMs)
{
    XmppArchivedMessage m;
    m.bareJidStr = peer;
    m.body = body;
    m.timestampMs = timestampMs;
    m.streamBareJidStr = QStringLiteral("me@anlan.local");
    return m;
}

// A live message is stamped by the local clock in milliseconds; one delivered from the
// server's offline store carries the server's stamp in whole seconds.
TEST_F(XmppMessageArchivingStorageTest, ContactShowsTheLaterArrivalWithinTheSameSecond)
{
    struct Case {
        const char *name;
        qint64 liveMs;
        qint64 storedMs;
        QString expectedBody;
        QStringList expectedOrder;
    };
    const Case cases[] = {
        {"stored stamp in the same second, arriving later", 1700000000700, 1700000000000, "stored",
         {"live", "stored"}},
        {"stored stamp in the same second, exact", 1700000000000, 1700000000000, "stored", {"live", "stored"}},
        {"stored stamp a second earlier: the contact keeps the later time, the conversation the arrival order",
         1700000001700, 1700000000000, "live", {"live", "stored"}},
        {"stored stamp a second later", 1700000000700, 1700000001000, "stored", {"live", "stored"}},
    };
    XmppMessageArchivingStorage storage;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString peer = QStringLiteral("peer%1@anlan.local").arg(++n);
        ASSERT_TRUE(storage.archiveMessage(incoming(peer, "live", c.liveMs)));
        ASSERT_TRUE(storage.archiveMessage(incoming(peer, "stored", c.storedMs)));

        bool found = false;
        for (const auto &contact : storage.contacts()) {
            if (contact.bareJidStr != peer)
                continue;
            found = true;
            EXPECT_EQ(contact.mostRecentMessageBody, c.expectedBody);
        }
        EXPECT_TRUE(found);
        QStringList order;
        for (const auto &m : storage.messages(peer))
            order.append(m.body);
        EXPECT_EQ(order, c.expectedOrder);
    }
}

// The parts a conversation is read in give the same messages in the same order as the whole
// (the order of archiving, whatever their times), and no other
// conversation's or stream's.
TEST_F(XmppMessageArchivingStorageTest, PartsOfAConversationJoinIntoTheWholeInOrder)
{
    XmppMessageArchivingStorage storage;
    const QString peer = QStringLiteral("peer@anlan.local");
    // 25 messages, times out of archiving order and some equal; one of another conversation
    // and one of another stream between them.
    for (int i = 0; i < 25; ++i) {
        const qint64 t = 1700000000000 + (i * 7 % 25) / 2 * 1000;
        ASSERT_TRUE(storage.archiveMessage(incoming(peer, QString::number(i), t)));
        if (i == 10) {
            ASSERT_TRUE(storage.archiveMessage(incoming(QStringLiteral("other@anlan.local"), "other", t)));
            XmppArchivedMessage elsewhere = incoming(peer, "elsewhere", t);
            elsewhere.streamBareJidStr = QStringLiteral("someone@anlan.local");
            ASSERT_TRUE(storage.archiveMessage(elsewhere));
        }
    }
    const QString me = QStringLiteral("me@anlan.local");
    const QList<XmppArchivedMessage> whole = storage.messages(peer, me);
    ASSERT_EQ(whole.size(), 25);
    const auto bodies = [](const QList<XmppArchivedMessage> &list) {
        QStringList out;
        for (const auto &m : list)
            out << m.body;
        return out;
    };
    for (int page : {1, 4, 7, 25, 40}) {
        SCOPED_TRACE(page);
        QList<XmppArchivedMessage> read = storage.lastMessages(peer, me, page);
        EXPECT_EQ(read.size(), qMin(page, 25));
        while (!read.isEmpty()) {
            const QList<XmppArchivedMessage> older = storage.messagesBefore(peer, me, read.first(), page);
            if (older.isEmpty())
                break;
            EXPECT_LE(older.size(), page);
            read = older + read;
        }
        EXPECT_EQ(bodies(read), bodies(whole));
    }

    // What was archived after a message, wherever its time puts it.
    qint64 maxPk = 0;
    for (const auto &m : whole)
        maxPk = qMax(maxPk, m.pk);
    ASSERT_TRUE(storage.archiveMessage(incoming(peer, "early", 1600000000000)));
    ASSERT_TRUE(storage.archiveMessage(incoming(peer, "late", 1800000000000)));
    EXPECT_EQ(bodies(storage.messagesArchivedAfter(peer, me, maxPk)), (QStringList{"early", "late"}));
}

// The chat screen's readers bring a stanza's text (which repeats the body: megabytes for a
// voice clip) only where the screen names a sender from it, a received message filed without
// the sender's resource; the whole conversation's reader always brings it.
TEST_F(XmppMessageArchivingStorageTest, TheScreensReadersBringTheStanzaOnlyWhereItNamesTheSender)
{
    const QString me = QStringLiteral("me@anlan.local");
    const QString room = QStringLiteral("room@conference.anlan.local");
    struct Case {
        const char *body;
        bool outgoing;
        const char *resource;
        bool stanzaRead;
    };
    const Case cases[] = {
        {"received, no resource", false, "", true},
        {"received from a named sender", false, "alice", false},
        {"sent", true, "", false},
    };
    XmppMessageArchivingStorage storage;
    qint64 t = 1700000000000;
    for (const Case &c : cases) {
        XmppArchivedMessage m = incoming(room, c.body, t += 1000);
        m.outgoing = c.outgoing;
        m.resource = c.resource;
        m.messageStr = QStringLiteral("<message from='%1/alice'><body>%2</body></message>").arg(room, c.body);
        ASSERT_TRUE(storage.archiveMessage(m));
    }
    const QList<XmppArchivedMessage> whole = storage.messages(room, me);
    ASSERT_EQ(whole.size(), 3);
    const QList<XmppArchivedMessage> last = storage.lastMessages(room, me, 3);
    const QList<XmppArchivedMessage> after = storage.messagesArchivedAfter(room, me, 0);
    const QList<XmppArchivedMessage> before = storage.messagesBefore(room, me, whole.last(), 3);
    ASSERT_EQ(last.size(), 3);
    ASSERT_EQ(after.size(), 3);
    ASSERT_EQ(before.size(), 2);
    for (int i = 0; i < 3; ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.body);
        EXPECT_FALSE(whole.at(i).messageStr.isEmpty()) << "the whole conversation's reader";
        EXPECT_EQ(!last.at(i).messageStr.isEmpty(), c.stanzaRead) << "the latest messages";
        EXPECT_EQ(!after.at(i).messageStr.isEmpty(), c.stanzaRead) << "what was archived after";
        if (i < 2) {
            EXPECT_EQ(!before.at(i).messageStr.isEmpty(), c.stanzaRead) << "what comes before";
        }
        if (c.stanzaRead) {
            EXPECT_EQ(last.at(i).messageStr, whole.at(i).messageStr);
        }
        EXPECT_EQ(last.at(i).body, QString::fromUtf8(c.body));
    }
}

// A burst's messages reach the file together at its commit, which tells its change once;
// until then another reader of the file sees none of them, the store itself all of them
// (a redelivered copy is looked up there). A burst still open when the store closes is
// committed.
TEST_F(XmppMessageArchivingStorageTest, ABurstReachesTheFileWholeAtItsCommit)
{
    const QString me = QStringLiteral("me@anlan.local");
    const auto filedInFile = [] {
        auto reader = platform::SqliteConnection::open(platform::ChatStoreSchema::archivePath(),
                                                       platform::SqliteConnection::Mode::ReadOnly);
        auto q = reader ? reader->prepare("SELECT COUNT(*) FROM " + platform::ChatStoreSchema::archiveMessageTable())
                        : nullptr;
        return q && q->step() == platform::SqliteStatement::Step::Row ? q->integer(0) : -1;
    };
    {
        XmppMessageArchivingStorage storage;
        QSignalSpy changed(&storage, &XmppMessageArchivingStorage::changed);
        ASSERT_TRUE(storage.archiveMessage(incoming("a@anlan.local", "before", 1700000000000)));
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(filedInFile(), 1);

        storage.beginBurst();
        ASSERT_TRUE(storage.inBurst());
        ASSERT_TRUE(storage.archiveMessage(incoming("a@anlan.local", "one", 1700000001000)));
        ASSERT_TRUE(storage.archiveMessage(incoming("b@anlan.local", "two", 1700000002000)));
        ASSERT_TRUE(storage.archiveMessage(incoming("a@anlan.local", "three", 1700000003000)));
        EXPECT_EQ(filedInFile(), 1) << "committed before the burst ended";
        EXPECT_EQ(changed.count(), 1) << "told before the burst was committed";
        EXPECT_EQ(storage.messages("a@anlan.local", me).size(), 1) << "read before its commit";

        ASSERT_TRUE(storage.commitBurst());
        EXPECT_FALSE(storage.inBurst());
        EXPECT_EQ(filedInFile(), 4);
        EXPECT_EQ(changed.count(), 2) << "one change for the whole burst";
        ASSERT_EQ(storage.contacts(me).size(), 2);
        EXPECT_EQ(storage.contacts(me).last().mostRecentMessageBody, "three");
        EXPECT_TRUE(storage.commitBurst()) << "no burst open: nothing to commit";

        storage.beginBurst();
        ASSERT_TRUE(storage.archiveMessage(incoming("b@anlan.local", "closing", 1700000004000)));
        EXPECT_EQ(filedInFile(), 4);
    }
    EXPECT_EQ(filedInFile(), 5) << "the burst open at closing was lost";
}

// An archive file of the layout before places and keys, with its rows (two conversations,
// filed out of time order; one message filed twice by that version), opens: nothing is
// dropped, each conversation reads in the order it read before (by time, then by filing),
// its messages are known by their stanzas' ids (a copy brought again is not filed), and a
// new message goes at the end.
TEST_F(XmppMessageArchivingStorageTest, AnArchiveOfTheEarlierLayoutOpensWithItsRowsInOrderAndKnown)
{
    ASSERT_TRUE(platform::ApplicationHome::ensureLayout());
    const QString me = QStringLiteral("me@anlan.local");
    {
        auto db = platform::SqliteConnection::open(platform::ChatStoreSchema::archivePath());
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->executeScript(
            "CREATE TABLE ZXMPPMESSAGEARCHIVING_CONTACT_COREDATAOBJECT ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER,"
            " Z_OPT INTEGER, ZMOSTRECENTMESSAGEOUTGOING INTEGER, ZMOSTRECENTMESSAGETIMESTAMP INTEGER,"
            " ZBAREJIDSTR VARCHAR, ZMOSTRECENTMESSAGEBODY VARCHAR, ZSTREAMBAREJIDSTR VARCHAR );"
            "CREATE TABLE ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER,"
            " Z_OPT INTEGER, ZCOMPOSING INTEGER, ZOUTGOING INTEGER, ZTIMESTAMP INTEGER, ZBAREJIDSTR VARCHAR,"
            " ZBODY VARCHAR, ZMESSAGESTR VARCHAR, ZRESOURCE VARCHAR, ZSTREAMBAREJIDSTR VARCHAR, ZTHREAD VARCHAR );"
            "CREATE INDEX ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT_ZBAREJIDSTR_INDEX ON"
            " ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT (ZBAREJIDSTR, ZTIMESTAMP);"));
        struct Row { const char *peer; const char *id; const char *body; qint64 time; int outgoing; };
        const Row rows[] = {
            {"a@anlan.local", "a2", "second", 1700000002000, 0}, {"b@anlan.local", "b1", "other", 1700000001500, 1},
            {"a@anlan.local", "a1", "first", 1700000001000, 1},  {"a@anlan.local", "a3", "third", 1700000003000, 0},
            {"a@anlan.local", "a3", "third", 1700000003000, 0}, // filed twice by that version
        };
        for (const Row &r : rows)
            ASSERT_TRUE(db->execute(
                "INSERT INTO ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT (Z_ENT, Z_OPT, ZCOMPOSING, ZOUTGOING,"
                " ZTIMESTAMP, ZBAREJIDSTR, ZBODY, ZMESSAGESTR, ZSTREAMBAREJIDSTR) VALUES (2, 1, 0, ?, ?, ?, ?, ?, ?)",
                {r.outgoing, r.time, r.peer, r.body,
                 QStringLiteral("<message id='%1'><body>%2</body></message>").arg(r.id, r.body), me}));
    }
    XmppMessageArchivingStorage storage;
    const auto bodies = [&](const char *peer) {
        QStringList out;
        for (const auto &m : storage.messages(peer, me))
            out << m.body;
        return out;
    };
    EXPECT_EQ(bodies("a@anlan.local"), (QStringList{"first", "second", "third", "third"}));
    EXPECT_EQ(bodies("b@anlan.local"), QStringList{"other"});
    auto again = incoming("a@anlan.local", "second", 1700000002000);
    again.filingKey = XmppMessageArchivingStorage::filingKey(false, "a2", "second");
    EXPECT_EQ(storage.fileMessage(again), XmppMessageArchivingStorage::Filing::AlreadyFiled);
    auto later = incoming("a@anlan.local", "fourth", 1700000000000); // an earlier stamp: still last
    later.filingKey = XmppMessageArchivingStorage::filingKey(false, "a4", "fourth");
    EXPECT_EQ(storage.fileMessage(later), XmppMessageArchivingStorage::Filing::Filed);
    EXPECT_EQ(bodies("a@anlan.local"), (QStringList{"first", "second", "third", "third", "fourth"}));
    storage.close();
    auto db = platform::SqliteConnection::open(platform::ChatStoreSchema::archivePath());
    EXPECT_EQ(db->columnNames(platform::ChatStoreSchema::archiveMessageTable()),
              platform::ChatStoreSchema::columns(platform::ChatStoreSchema::archiveMessageTable()));
}

// Commits only append to the write-ahead log; once it has grown past some 4 MB it is written
// back into the file while the store stays open, round after round, instead of the log
// growing with everything ever filed.
TEST_F(XmppMessageArchivingStorageTest, TheLogIsWrittenBackIntoTheFileWhileTheStoreStaysOpen)
{
    const QString path = platform::ChatStoreSchema::archivePath();
    const auto size = [](const QString &file) { return QFileInfo(file).size(); };
    XmppMessageArchivingStorage storage;
    const QString body(100 * 1024, QLatin1Char('x')); // 100 KB a message
    qint64 t = 1700000000000;
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        storage.beginBurst();
        for (int i = 0; i < 60; ++i)
            ASSERT_TRUE(storage.archiveMessage(incoming("big@anlan.local", body, t += 1000)));
        ASSERT_TRUE(storage.commitBurst());
        // Each round adds 6 MB of bodies: the file takes them all in.
        EXPECT_TRUE(testsupport::waitFor([&] { return size(path) >= round * 60 * body.size(); }))
            << "file " << size(path) << ", log " << size(path + "-wal");
    }
    EXPECT_EQ(storage.messages("big@anlan.local").size(), 240);
}

// The login reads the rooms to rejoin once the store's thread has opened the file: from then on
// a reader of the interface thread opens its own connection without waiting for that thread,
// which may be waiting for the disk with a commit.
TEST_F(XmppMessageArchivingStorageTest, OnceOpenTheReadersDoNotWaitForTheStoresThread)
{
    XmppMessageArchivingStorage storage;
    bool opened = false;
    storage.whenOpen([&] { opened = true; });
    ASSERT_TRUE(testsupport::waitFor([&] { return opened; }));
    // The store's thread is held in a job until this thread lets it go; a watchdog lets it go
    // instead when this thread waits for it, so that the test ends.
    std::atomic<bool> release{false};
    std::atomic<bool> releasedByWatchdog{false};
    bool filed = false;
    storage.fileMessageLater(
        [&] {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return incoming(QStringLiteral("peer@anlan.local"), QStringLiteral("held"), 1700000000000);
        },
        [&](XmppMessageArchivingStorage::Filing) { filed = true; });
    std::thread watchdog([&] {
        for (int i = 0; i < 30000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!release.exchange(true))
            releasedByWatchdog = true;
    });
    const auto contacts = storage.contacts(QStringLiteral("me@anlan.local"));
    release = true;
    watchdog.join();
    EXPECT_FALSE(releasedByWatchdog) << "the reader waited for the store's thread";
    EXPECT_TRUE(contacts.isEmpty());
    ASSERT_TRUE(testsupport::waitFor([&] { return filed; }));
    EXPECT_EQ(storage.contacts(QStringLiteral("me@anlan.local")).size(), 1);
}

} // namespace
