#include "platform/xmpp/ChatStoreSchema.h"

#include "platform/app/ApplicationHome.h"
#include "platform/db/SqliteConnection.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

struct Table {
    QString name;
    QStringList columns;
    QString create;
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
        {QStringLiteral("ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT"),
         {"Z_PK", "Z_ENT", "Z_OPT", "ZCOMPOSING", "ZOUTGOING", "ZTIMESTAMP", "ZBAREJIDSTR",
          "ZBODY", "ZMESSAGESTR", "ZRESOURCE", "ZSTREAMBAREJIDSTR", "ZTHREAD"},
         QStringLiteral("CREATE TABLE ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT ("
                        " Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER,"
                        " ZCOMPOSING INTEGER, ZOUTGOING INTEGER, ZTIMESTAMP INTEGER,"
                        " ZBAREJIDSTR VARCHAR, ZBODY VARCHAR, ZMESSAGESTR VARCHAR,"
                        " ZRESOURCE VARCHAR, ZSTREAMBAREJIDSTR VARCHAR, ZTHREAD VARCHAR )")},
        {QStringLiteral("ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT_INDEX"), {},
         QStringLiteral("CREATE INDEX IF NOT EXISTS"
                        " ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT_ZBAREJIDSTR_INDEX"
                        " ON ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT (ZBAREJIDSTR, ZTIMESTAMP)")},
    };
    return tables;
}

bool createTables(const QString &path, const QList<Table> &tables)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    auto db = SqliteConnection::open(path);
    if (!db)
        return false;
    bool ok = db->executeScript(QStringLiteral("BEGIN"));
    for (const Table &table : tables) {
        if (table.columns.isEmpty()) {
            ok = db->executeScript(table.create) && ok;
            continue;
        }
        if (!db->tableExists(table.name))
            ok = db->executeScript(table.create) && ok;
    }
    ok = db->executeScript(QStringLiteral("COMMIT")) && ok;
    return ok;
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
