#include "platform/xmpp/ChatStoreSchema.h"

#include "platform/app/ApplicationHome.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/SqliteStatement.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace platform {

namespace {

struct Table {
    // The table's name, or for an index (no columns) the index's.
    QString name;
    QStringList columns;
    QString create;
    // Columns later versions appended, with their type: a file made before them gets them
    // at its next opening, its rows kept (they read NULL until filled).
    QList<QPair<QString, QString>> appended = {};
};

const QList<Table> &rosterTables()
{
    static const QList<Table> tables = {
        {QStringLiteral("ZXMPPUSERCOREDATASTORAGEOBJECT"),
         {"Z_PK", "Z_ENT", "Z_OPT", "ZSECTIONNUM", "ZUNREADMESSAGES", "ZPRIMARYRESOURCE",
          "ZASK", "ZDISPLAYNAME", "ZJIDSTR", "ZNICKNAME", "ZSTREAMBAREJIDSTR",
          "ZSUBSCRIPTION"},
         QStringLiteral("CREATE TABLE ZXMPPUSERCOREDATASTORAGEOBJECT ( Z_PK INTEGER PRIMARY KEY,"
                        " Z_ENT INTEGER, Z_OPT INTEGER, ZSECTIONNUM INTEGER,"
                        " ZUNREADMESSAGES INTEGER, ZPRIMARYRESOURCE INTEGER, ZASK VARCHAR,"
                        " ZDISPLAYNAME VARCHAR, ZJIDSTR VARCHAR, ZNICKNAME VARCHAR,"
                        " ZSTREAMBAREJIDSTR VARCHAR, ZSUBSCRIPTION VARCHAR )")},
        {QStringLiteral("ZXMPPGROUPCOREDATASTORAGEOBJECT"),
         {"Z_PK", "Z_ENT", "Z_OPT", "ZNAME"},
         QStringLiteral("CREATE TABLE ZXMPPGROUPCOREDATASTORAGEOBJECT ( Z_PK INTEGER PRIMARY KEY,"
                        " Z_ENT INTEGER, Z_OPT INTEGER, ZNAME VARCHAR )")},
        {QStringLiteral("Z_1USERS"),
         {"Z_1GROUPS", "Z_3USERS"},
         QStringLiteral("CREATE TABLE Z_1USERS ( Z_1GROUPS INTEGER, Z_3USERS INTEGER,"
                        " PRIMARY KEY (Z_1GROUPS, Z_3USERS) )")},
    };
    return tables;
}

const QList<Table> &archiveTables()
{
    static const QList<Table> tables = {
        {QStringLiteral("ZXMPPMESSAGEARCHIVING_CONTACT_COREDATAOBJECT"),
         {"Z_PK", "Z_ENT", "Z_OPT", "ZMOSTRECENTMESSAGEOUTGOING", "ZMOSTRECENTMESSAGETIMESTAMP",
          "ZBAREJIDSTR", "ZMOSTRECENTMESSAGEBODY", "ZSTREAMBAREJIDSTR"},
         QStringLiteral("CREATE TABLE ZXMPPMESSAGEARCHIVING_CONTACT_COREDATAOBJECT ("
                        " Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER,"
                        " ZMOSTRECENTMESSAGEOUTGOING INTEGER,"
                        " ZMOSTRECENTMESSAGETIMESTAMP INTEGER, ZBAREJIDSTR VARCHAR,"
                        " ZMOSTRECENTMESSAGEBODY VARCHAR, ZSTREAMBAREJIDSTR VARCHAR )")},
        // One row per archived message. ZMESSAGESTR is the whole stanza as XML text;
        // ZRESOURCE the resource of its sender's address (in a room: the sender's nickname).
        // The last three columns came later, after every column readers address by
        // position: ZFILINGKEY names the message whatever brought it (its direction, the
        // sender's id for it and its text), ZSTANZAID is the id the account's server archive
        // gave it, ZSORTKEY its place in the conversation (the order the server passed the
        // messages on, not their stamps, which have whole seconds on some paths).
        {QStringLiteral("ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT"),
         {"Z_PK", "Z_ENT", "Z_OPT", "ZCOMPOSING", "ZOUTGOING", "ZTIMESTAMP", "ZBAREJIDSTR",
          "ZBODY", "ZMESSAGESTR", "ZRESOURCE", "ZSTREAMBAREJIDSTR", "ZTHREAD", "ZFILINGKEY",
          "ZSTANZAID", "ZSORTKEY"},
         QStringLiteral("CREATE TABLE ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT ("
                        " Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER,"
                        " ZCOMPOSING INTEGER, ZOUTGOING INTEGER, ZTIMESTAMP INTEGER,"
                        " ZBAREJIDSTR VARCHAR, ZBODY VARCHAR, ZMESSAGESTR VARCHAR,"
                        " ZRESOURCE VARCHAR, ZSTREAMBAREJIDSTR VARCHAR, ZTHREAD VARCHAR,"
                        " ZFILINGKEY VARCHAR, ZSTANZAID VARCHAR, ZSORTKEY INTEGER )"),
         {{QStringLiteral("ZFILINGKEY"), QStringLiteral("VARCHAR")},
          {QStringLiteral("ZSTANZAID"), QStringLiteral("VARCHAR")},
          {QStringLiteral("ZSORTKEY"), QStringLiteral("INTEGER")}}},
        {QStringLiteral("ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT_ZBAREJIDSTR_INDEX"), {},
         QStringLiteral("CREATE INDEX IF NOT EXISTS"
                        " ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT_ZBAREJIDSTR_INDEX"
                        " ON ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT (ZBAREJIDSTR, ZTIMESTAMP)")},
        // A message is filed once: a second row with the key or the archive's id of one
        // already filed cannot be written, in this run or the next.
        {QStringLiteral("ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT_ZFILINGKEY_INDEX"), {},
         QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS"
                        " ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT_ZFILINGKEY_INDEX"
                        " ON ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT"
                        " (ZSTREAMBAREJIDSTR, ZBAREJIDSTR, ZFILINGKEY) WHERE ZFILINGKEY IS NOT NULL")},
        {QStringLiteral("ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT_ZSTANZAID_INDEX"), {},
         QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS"
                        " ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT_ZSTANZAID_INDEX"
                        " ON ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT"
                        " (ZSTREAMBAREJIDSTR, ZSTANZAID) WHERE ZSTANZAID IS NOT NULL")},
        {QStringLiteral("ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT_ZSORTKEY_INDEX"), {},
         QStringLiteral("CREATE INDEX IF NOT EXISTS"
                        " ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT_ZSORTKEY_INDEX"
                        " ON ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT (ZBAREJIDSTR, ZSORTKEY)")},
        // How far the catch-up from the account's server archive has come: the archive's id
        // of the last result of the last page filed, written in the commit that files it.
        {QStringLiteral("ZXMPPMESSAGEARCHIVING_CHECKPOINT"),
         {"ZSTREAMBAREJIDSTR", "ZARCHIVEID"},
         QStringLiteral("CREATE TABLE ZXMPPMESSAGEARCHIVING_CHECKPOINT ("
                        " ZSTREAMBAREJIDSTR VARCHAR PRIMARY KEY, ZARCHIVEID VARCHAR )")},
    };
    return tables;
}

// Whether the file already holds every table, index and column: then opening it writes
// nothing, and a file the application opens at each start is not rewritten each time.
bool complete(SqliteConnection &db, const QList<Table> &tables)
{
    auto query = db.prepare(
        QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type IN ('table', 'index')"));
    if (!query)
        return false;
    QSet<QString> present;
    SqliteStatement::Step step;
    while ((step = query->step()) == SqliteStatement::Step::Row)
        present.insert(query->textOrEmpty(0));
    if (step == SqliteStatement::Step::Error)
        return false;
    for (const Table &table : tables) {
        if (!present.contains(table.name.toLower()))
            return false;
        if (table.appended.isEmpty())
            continue;
        const QStringList columns = db.columnNames(table.name);
        for (const auto &appended : table.appended) {
            if (!columns.contains(appended.first))
                return false;
        }
    }
    return true;
}

bool createTables(SqliteConnection &db, const QList<Table> &tables)
{
    if (complete(db, tables))
        return true;
    // The write lock is taken before the schema is read: a connection of another store on the
    // same file (a second opening, a thread of its own) may be making the same tables. A
    // deferred transaction that read the schema first could not wait for that one's commit
    // (SQLite answers "database is locked" at once rather than hand it an outdated read); an
    // immediate one waits its turn and then sees the tables made.
    if (!db.executeScript(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    bool ok = true;
    for (const Table &table : tables) {
        if (table.columns.isEmpty()) {
            ok = db.executeScript(table.create) && ok;
            continue;
        }
        if (!db.tableExists(table.name)) {
            ok = db.executeScript(table.create) && ok;
            continue;
        }
        // A file of an earlier version: its missing columns are appended, nothing dropped.
        if (table.appended.isEmpty())
            continue;
        const QStringList present = db.columnNames(table.name);
        for (const auto &[column, type] : table.appended) {
            if (!present.contains(column))
                ok = db.executeScript(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                          .arg(table.name, column, type)) && ok;
        }
    }
    ok = db.executeScript(QStringLiteral("COMMIT")) && ok;
    return ok;
}

bool createTables(const QString &path, const QList<Table> &tables)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    auto db = SqliteConnection::open(path);
    return db && createTables(*db, tables);
}

QStringList statements(const QList<Table> &tables)
{
    QStringList list;
    for (const Table &t : tables)
        list << t.create;
    return list;
}

} // namespace

QString ChatStoreSchema::storeFolder() { return ApplicationHome::applicationSupport(); }
QString ChatStoreSchema::rosterFileName() { return QStringLiteral("XMPPRoster.sqlite"); }
QString ChatStoreSchema::archiveFileName() { return QStringLiteral("XMPPMessageArchiving.sqlite"); }
QString ChatStoreSchema::rosterPath() { return storeFolder() + QLatin1Char('/') + rosterFileName(); }
QString ChatStoreSchema::archivePath()
{
    return storeFolder() + QLatin1Char('/') + archiveFileName();
}

QString ChatStoreSchema::outboxFileName() { return QStringLiteral("XMPPOutbox.sqlite"); }
QString ChatStoreSchema::outboxPath() { return storeFolder() + QLatin1Char('/') + outboxFileName(); }

QString ChatStoreSchema::rosterUserTable() { return rosterTables().at(0).name; }
QString ChatStoreSchema::rosterGroupTable() { return rosterTables().at(1).name; }
QString ChatStoreSchema::rosterMembershipTable() { return rosterTables().at(2).name; }
QString ChatStoreSchema::archiveContactTable() { return archiveTables().at(0).name; }
QString ChatStoreSchema::archiveMessageTable() { return archiveTables().at(1).name; }
QString ChatStoreSchema::archiveCheckpointTable() { return archiveTables().at(6).name; }

QStringList ChatStoreSchema::columns(const QString &table)
{
    for (const auto *tables : {&rosterTables(), &archiveTables()}) {
        for (const Table &t : *tables) {
            if (t.name == table)
                return t.columns;
        }
    }
    return {};
}

QStringList ChatStoreSchema::rosterStatements() { return statements(rosterTables()); }
QStringList ChatStoreSchema::archiveStatements() { return statements(archiveTables()); }

bool ChatStoreSchema::createRosterTables(const QString &path)
{
    return createTables(path, rosterTables());
}

bool ChatStoreSchema::createArchiveTables(const QString &path)
{
    return createTables(path, archiveTables());
}

bool ChatStoreSchema::createRosterTables(SqliteConnection &db)
{
    return createTables(db, rosterTables());
}

bool ChatStoreSchema::createArchiveTables(SqliteConnection &db)
{
    return createTables(db, archiveTables());
}

bool ChatStoreSchema::createStores()
{
    const bool roster = createRosterTables(rosterPath());
    const bool archive = createArchiveTables(archivePath());
    return roster && archive;
}

qint64 ChatStoreSchema::storedTime(const QDateTime &time) { return time.toMSecsSinceEpoch(); }

QDateTime ChatStoreSchema::timeFromStored(qint64 stored)
{
    return QDateTime::fromMSecsSinceEpoch(stored);
}

} // namespace platform
