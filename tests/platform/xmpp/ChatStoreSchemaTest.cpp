/*
 * Checks the files that ChatStoreSchema makes for the roster and the archive by opening them with
 * SqliteConnection and looking at what is really there. The tests create the tables, disturb or
 * refill the file, then create again and compare columns, rows or raw bytes. Creation is run
 * through paths and through connections already open. The last test runs it from two threads on
 * one file.
 */
#include "platform/xmpp/ChatStoreSchema.h"

#include "platform/app/ApplicationHome.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/SqliteStatement.h"
#include "support/HomeTest.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <thread>

using platform::ChatStoreSchema;
using platform::SqliteConnection;

namespace {
using ChatStoreSchemaTest = testsupport::HomeTest;
}

TEST_F(ChatStoreSchemaTest, BothFilesGetEveryTableWithItsColumnsInOrder)
{
    // The file names are spelled out here, so a renamed store fails the test instead of leaving
    // existing files unread.
    EXPECT_EQ(ChatStoreSchema::rosterPath(),
              platform::ApplicationHome::applicationSupport() + "/XMPPRoster.sqlite");
    EXPECT_EQ(ChatStoreSchema::archivePath(),
              platform::ApplicationHome::applicationSupport() + "/XMPPMessageArchiving.sqlite");
    ASSERT_TRUE(ChatStoreSchema::createStores());

    struct Case { QString path; QString table; QStringList columns; };
    // The expected names are literals in table order. Each list is compared with the file and with
    // ChatStoreSchema::columns(), so the two cannot drift together unnoticed.
    const Case cases[] = {
        {ChatStoreSchema::rosterPath(), "ZXMPPUSERCOREDATASTORAGEOBJECT",
         {"Z_PK", "Z_ENT", "Z_OPT", "ZSECTIONNUM", "ZUNREADMESSAGES", "ZPRIMARYRESOURCE", "ZASK",
          "ZDISPLAYNAME", "ZJIDSTR", "ZNICKNAME", "ZSTREAMBAREJIDSTR", "ZSUBSCRIPTION"}},
        {ChatStoreSchema::rosterPath(), "ZXMPPGROUPCOREDATASTORAGEOBJECT",
         {"Z_PK", "Z_ENT", "Z_OPT", "ZNAME"}},
        {ChatStoreSchema::rosterPath(), "Z_1USERS", {"Z_1GROUPS", "Z_3USERS"}},
        {ChatStoreSchema::archivePath(), "ZXMPPMESSAGEARCHIVING_CONTACT_COREDATAOBJECT",
         {"Z_PK", "Z_ENT", "Z_OPT", "ZMOSTRECENTMESSAGEOUTGOING", "ZMOSTRECENTMESSAGETIMESTAMP",
          "ZBAREJIDSTR", "ZMOSTRECENTMESSAGEBODY", "ZSTREAMBAREJIDSTR"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        // A read-only open creates nothing, so a store that createStores() failed to make shows up
        // as a failed open.
        auto db = SqliteConnection::open(c.path, SqliteConnection::Mode::ReadOnly);
        ASSERT_TRUE(db);
        EXPECT_EQ(db->columnNames(c.table), c.columns);
        EXPECT_EQ(ChatStoreSchema::columns(c.table), c.columns);
    }

    // The message table carries what the chat screens read.
    auto archive = SqliteConnection::open(ChatStoreSchema::archivePath());
    const QStringList messageColumns = archive->columnNames(ChatStoreSchema::archiveMessageTable());
    // The names are checked one by one because the comparison below would still pass if a column
    // vanished from both the schema's list and the file.
    for (const char *column : {"ZBAREJIDSTR", "ZBODY", "ZTIMESTAMP", "ZOUTGOING", "ZMESSAGESTR",
                               "ZRESOURCE", "ZSTREAMBAREJIDSTR"})
        EXPECT_TRUE(messageColumns.contains(column)) << column;
    EXPECT_EQ(messageColumns, ChatStoreSchema::columns(ChatStoreSchema::archiveMessageTable()));
}

TEST_F(ChatStoreSchemaTest, CreatingAgainKeepsRowsAndTimesRoundTrip)
{
    ASSERT_TRUE(ChatStoreSchema::createStores());
    // The 123 milliseconds matter: a store that kept whole seconds would give back 1700000000000
    // and fail the comparison.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1700000000123);
    {
        // The block ends this connection before the stores are created again, so the row is read
        // back through a new one.
        auto db = SqliteConnection::open(ChatStoreSchema::archivePath());
        ASSERT_TRUE(db->execute("INSERT INTO ZXMPPMESSAGEARCHIVING_CONTACT_COREDATAOBJECT "
                                "(Z_ENT, Z_OPT, ZMOSTRECENTMESSAGEOUTGOING, "
                                "ZMOSTRECENTMESSAGETIMESTAMP, ZBAREJIDSTR) VALUES (?,?,?,?,?)",
                                {int(ChatStoreSchema::ContactEntity), 1, 0,
                                 ChatStoreSchema::storedTime(when), "a@h"}));
    }
    ASSERT_TRUE(ChatStoreSchema::createStores());
    auto db = SqliteConnection::open(ChatStoreSchema::archivePath());
    auto row = db->prepare("SELECT ZMOSTRECENTMESSAGETIMESTAMP FROM "
                           "ZXMPPMESSAGEARCHIVING_CONTACT_COREDATAOBJECT");
    ASSERT_TRUE(row);
    ASSERT_EQ(row->step(), platform::SqliteStatement::Step::Row);
    EXPECT_EQ(ChatStoreSchema::timeFromStored(row->integer(0)), when);
    // Done straight after the first row shows that the second creation left exactly one row,
    // neither lost nor doubled.
    EXPECT_EQ(row->step(), platform::SqliteStatement::Step::Done);
}

TEST_F(ChatStoreSchemaTest, AFileThatIsNotADatabaseIsReportedAndLeftAlone)
{
    // QFile does not make missing folders, so the layout has to exist before the file can be
    // written.
    ASSERT_TRUE(platform::ApplicationHome::ensureLayout());
    QFile file(ChatStoreSchema::rosterPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, '\x7f'));
    file.close();
    EXPECT_FALSE(ChatStoreSchema::createRosterTables(ChatStoreSchema::rosterPath()));
    // The refusal must leave the file at its 2048 bytes, neither emptied nor replaced by a new
    // database.
    EXPECT_EQ(QFileInfo(ChatStoreSchema::rosterPath()).size(), 2048);
}

// A file the application opens at every start is written only when it lacks a piece; a
// missing table or index is made again.
TEST_F(ChatStoreSchemaTest, AFileThatHoldsEveryPieceIsNotWrittenAndAMissingOneIsMadeAgain)
{
    // An empty drop marks the case where nothing is missing; otherwise piece is the name that must
    // be back afterwards.
    struct Case { const char *name; QString drop; QString piece; };
    const Case cases[] = {
        {"complete", {}, {}},
        {"an index dropped",
         "DROP INDEX ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT_ZSORTKEY_INDEX",
         "ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT_ZSORTKEY_INDEX"},
        {"a table dropped", "DROP TABLE ZXMPPMESSAGEARCHIVING_CHECKPOINT",
         "ZXMPPMESSAGEARCHIVING_CHECKPOINT"},
    };
    // A file that cannot be opened reads as empty. The check that the first reading is not empty
    // keeps two failed readings from passing as equal.
    const auto bytes = [] {
        QFile file(ChatStoreSchema::archivePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a file, so what an earlier case dropped or repaired does not
        // carry over.
        QFile::remove(ChatStoreSchema::archivePath());
        ASSERT_TRUE(ChatStoreSchema::createArchiveTables(ChatStoreSchema::archivePath()));
        if (!c.drop.isEmpty()) {
            // This connection ends with the block, before the bytes are read, so the later
            // comparison sets the repaired file against the one lacking the piece.
            auto db = SqliteConnection::open(ChatStoreSchema::archivePath());
            ASSERT_TRUE(db && db->executeScript(c.drop));
        }
        const QByteArray before = bytes();
        ASSERT_FALSE(before.isEmpty());
        auto db = SqliteConnection::open(ChatStoreSchema::archivePath());
        ASSERT_TRUE(db);
        ASSERT_TRUE(ChatStoreSchema::createArchiveTables(*db));
        if (c.drop.isEmpty()) {
            EXPECT_EQ(bytes(), before);
            continue;
        }
        EXPECT_NE(bytes(), before);
        // SQLite lists tables and indexes alike in sqlite_master, so one query by name serves both
        // kinds of piece.
        auto found = db->prepare("SELECT 1 FROM sqlite_master WHERE name = ?");
        ASSERT_TRUE(found && found->bind(1, c.piece));
        EXPECT_EQ(found->step(), platform::SqliteStatement::Step::Row);
    }
}

// Two stores of one file opening at once (each on a thread of its own, as the chat stack's
// openings run) both find every table made: the second waits for the first one's tables
// rather than failing with the file locked.
TEST_F(ChatStoreSchemaTest, TwoOpeningsAtOnceBothFindTheirTables)
{
    const QString folder = platform::ApplicationHome::applicationSupport();
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Every round needs a new file: once the tables exist, there is nothing left for the two
        // threads to contend over.
        const QString path = folder + QStringLiteral("/race-%1.sqlite").arg(round);
        std::atomic<int> ready{0};
        std::atomic<bool> results[2] = {false, false};
        auto open = [&](int i) {
            auto db = SqliteConnection::open(path);
            // Counted even when the open failed, as the other thread would otherwise spin for
            // ever. Both wait until the count is 2, so the two creations start as close together
            // as possible.
            ++ready;
            while (ready.load() < 2) {
            }
            results[i] = db && ChatStoreSchema::createArchiveTables(*db);
        };
        std::thread first(open, 0);
        std::thread second(open, 1);
        // Both threads use this round's locals by reference, so they must be joined before the
        // results are read and the locals go.
        first.join();
        second.join();
        EXPECT_TRUE(results[0].load());
        EXPECT_TRUE(results[1].load());
    }
}
