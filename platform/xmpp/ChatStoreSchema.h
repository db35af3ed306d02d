#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace platform {

class SqliteConnection;

// The one definition of the chat stack's two store files: where they live, their tables,
// the order of every table's columns (readers address columns by position in a
// "SELECT *" row) and how times are stored. The roster, archive and room stores write
// through it; the application's direct readers and their tests rely on it.
//
// Times (ZMOSTRECENTMESSAGETIMESTAMP, ZTIMESTAMP) are INTEGER milliseconds since
// 1970-01-01 UTC. Flags (outgoing, composing) are INTEGER 0 or 1. Addresses are text:
// a bare address is "user@domain" without a resource.
class ChatStoreSchema {
public:
    // "Library/Application Support/禾木安澜" under the application home.
    static QString storeFolder();
    static QString rosterFileName();  // "XMPPRoster.sqlite"
    static QString archiveFileName(); // "XMPPMessageArchiving.sqlite"
    static QString rosterPath();
    static QString archivePath();
    // Outgoing messages the server has not confirmed yet ("XMPPOutbox.sqlite"): a file of the
    // chat stack's own, which no reader of the two store files above looks into.
    static QString outboxFileName();
    static QString outboxPath();

    // Roster file.
    static QString rosterUserTable();       // ZXMPPUSERCOREDATASTORAGEOBJECT
    static QString rosterGroupTable();      // ZXMPPGROUPCOREDATASTORAGEOBJECT
    static QString rosterMembershipTable(); // Z_1USERS
    // Archive file.
    static QString archiveContactTable();   // ZXMPPMESSAGEARCHIVING_CONTACT_COREDATAOBJECT
    static QString archiveMessageTable();   // ZXMPPMESSAGEARCHIVING_MESSAGE_COREDATAOBJECT
    static QString archiveCheckpointTable(); // ZXMPPMESSAGEARCHIVING_CHECKPOINT

    // Entity numbers kept in each row's Z_ENT column.
    enum RosterEntity { GroupEntity = 1, ResourceEntity = 2, UserEntity = 3 };
    enum ArchiveEntity { ContactEntity = 1, MessageEntity = 2 };

    // Column names of each table, in table order.
    static QStringList columns(const QString &table);

    // CREATE statements of each file, in creation order.
    static QStringList rosterStatements();
    static QStringList archiveStatements();

    // Creates the missing tables of one store file (creating the file when missing) and
    // appends the columns a file of an earlier version lacks, keeping its rows; true when
    // the file holds every table and column afterwards.
    static bool createRosterTables(const QString &path);
    static bool createArchiveTables(const QString &path);
    // The same on a connection already open on the file (a store's own, which then need not
    // open a second one for it).
    static bool createRosterTables(SqliteConnection &db);
    static bool createArchiveTables(SqliteConnection &db);
    // Creates the store folder and both files' tables.
    static bool createStores();

    // The stored form of a time and back.
    static qint64 storedTime(const QDateTime &time);
    static QDateTime timeFromStored(qint64 stored);
};

} // namespace platform
