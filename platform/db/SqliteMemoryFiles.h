#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// SQLite's files kept in memory instead of on disk, for a run that must not wait on the disk
// (a fuzz target opens and writes the chat stores thousands of times a second). Switched on,
// it is the process's default SQLite file system: every database opened by its path from then
// on (SqliteConnection::open among them, unchanged) is read and written here, with the same
// statements and the same engine as on disk. Each path is one database shared by all its
// connections, with one cache (SQLite's shared cache), so that while the path exists its
// schema is read once, not by every connection again. A path exists from its creation (an
// open that may create, or put()) until it is removed; an open that may not create finds
// nothing before. Journals stay in memory too. Files other than SQLite's still go to disk.
class SqliteMemoryFiles {
public:
    SqliteMemoryFiles() = delete;

    // Switches it on, before the first open; false when this SQLite has no memory files.
    static bool switchOn();
    // Back to the disk, every database in memory dropped.
    static void switchOff();
    static bool isOn();

    // Whether the path holds a database.
    static bool exists(const QString &path);
    // The path's whole content becomes these bytes, whatever they are, as if a file had been
    // written: a database, a damaged one or none. False when they cannot be stored.
    static bool put(const QString &path, const QByteArray &bytes);
    // Drops the path's database; a connection still open to it keeps it until it closes.
    static void remove(const QString &path);
    static void removeAll();
};

} // namespace platform
