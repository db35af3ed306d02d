// The chat stores with SQLite's files in memory (as the chat store's fuzz target runs them):
// the same statements keep and find the same rows as on disk, and the disk stays untouched.
#include "platform/db/SqliteConnection.h"
#include "platform/db/SqliteMemoryFiles.h"
#include "platform/xmpp/ChatStoreSchema.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"

#include "support/HomeTest.h"

#include <QDir>
#include <QFile>
#include <utility>

using platform::ChatStoreSchema;
using platform::SqliteConnection;
using platform::SqliteMemoryFiles;
using platform::XmppArchivedMessage;
using platform::XmppMessageArchivingStorage;

namespace {

class ChatStoreInMemoryTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        ASSERT_TRUE(SqliteMemoryFiles::switchOn());
    }
    void TearDown() override
    {
        HomeTest::TearDown();
        SqliteMemoryFiles::switchOff();
    }
};

XmppArchivedMessage message(const QString &body, qint64 timestampMs)
{
    XmppArchivedMessage m;
    m.bareJidStr = QStringLiteral("peer@anlan.local");
    m.body = body;
    m.timestampMs = timestampMs;
    m.streamBareJidStr = QStringLiteral("me@anlan.local");
    return m;
}

QStringList bodiesOf(const QList<XmppArchivedMessage> &messages)
{
    QStringList list;
    for (const auto &m : messages)
        list << m.body;
    return list;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// The archive outlives the connection that wrote it, as its file would, and no file (nor
// journal) appears in the store folder.
TEST_F(ChatStoreInMemoryTest, TheArchiveKeepsItsMessagesFromOneConnectionToTheNextAndWritesNoFile)
{
    {
        XmppMessageArchivingStorage storage;
        ASSERT_TRUE(storage.archiveMessage(message("first", 1700000000000)));
        ASSERT_TRUE(storage.archiveMessage(message("second", 1700000005000)));
    }
    XmppMessageArchivingStorage again;
    EXPECT_EQ(bodiesOf(again.messages("peer@anlan.local")), QStringList({"first", "second"}));
    ASSERT_EQ(again.contacts().size(), 1);
    EXPECT_EQ(again.contacts().at(0).mostRecentMessageBody, "second");
    EXPECT_TRUE(SqliteMemoryFiles::exists(ChatStoreSchema::archivePath()));
    EXPECT_EQ(filesIn(ChatStoreSchema::storeFolder()), QStringList());

    // Dropped, it is gone as a deleted file is: the next store starts empty.
    again.close();
    SqliteMemoryFiles::remove(ChatStoreSchema::archivePath());
    EXPECT_TRUE(again.messages("peer@anlan.local").isEmpty());
}

// Only an open that may create makes a database, whichever way its path is spelled.
TEST_F(ChatStoreInMemoryTest, AnOpenThatMayNotCreateFindsOnlyADatabaseThatExists)
{
    const QString path = ChatStoreSchema::rosterPath();
    const QString otherSpelling = ChatStoreSchema::storeFolder() + "/./../" +
                                  QFileInfo(ChatStoreSchema::storeFolder()).fileName() + "/" +
                                  ChatStoreSchema::rosterFileName();
    struct Case { const char *name; SqliteConnection::Mode mode; };
    const Case cases[] = {{"read-write", SqliteConnection::Mode::ReadWrite},
                          {"read-only", SqliteConnection::Mode::ReadOnly}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(SqliteConnection::open(path, c.mode));
    }
    ASSERT_TRUE(ChatStoreSchema::createRosterTables(path));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto db = SqliteConnection::open(otherSpelling, c.mode);
        ASSERT_TRUE(db);
        EXPECT_TRUE(db->tableExists(ChatStoreSchema::rosterUserTable()));
    }
    SqliteMemoryFiles::remove(otherSpelling);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(SqliteConnection::open(path, c.mode));
    }
}

// Bytes put in memory read as a file of those bytes does on disk: a database, a damaged
// one, none.
TEST_F(ChatStoreInMemoryTest, BytesPutInMemoryReadAsAFileOfThoseBytes)
{
    const QString path = ChatStoreSchema::archivePath();
    // A real archive file, written on disk.
    SqliteMemoryFiles::switchOff();
    {
        XmppMessageArchivingStorage storage;
        ASSERT_TRUE(storage.archiveMessage(message("from disk", 1700000000000)));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray database = file.readAll();
    file.close();

    struct Case {
        const char *name;
        QByteArray bytes;
        bool opens;
        QStringList messages;
    };
    const Case cases[] = {
        {"the database", database, true, {"from disk"}},
        {"none: an empty file", QByteArray(), true, {}},
        {"not a database", QByteArray(4096, '\x7f'), false, {}},
        {"its header alone", database.left(100), false, {}},
    };
    // Whether a reader opens it, and what the archive then reads from it.
    const auto read = [&] {
        const bool opens = bool(SqliteConnection::open(path, SqliteConnection::Mode::ReadOnly));
        XmppMessageArchivingStorage storage;
        return std::make_pair(opens, bodiesOf(storage.messages("peer@anlan.local")));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SqliteMemoryFiles::switchOff();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        const auto onDisk = read();
        ASSERT_TRUE(QFile::remove(path));

        ASSERT_TRUE(SqliteMemoryFiles::switchOn());
        ASSERT_TRUE(SqliteMemoryFiles::put(path, c.bytes));
        const auto inMemory = read();
        EXPECT_EQ(inMemory, std::make_pair(c.opens, c.messages));
        EXPECT_EQ(inMemory, onDisk);
        EXPECT_EQ(filesIn(ChatStoreSchema::storeFolder()), QStringList());
    }
}

} // namespace
