#include "platform/db/SqliteMemoryFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QUrl>
#include <atomic>
#include <limits>
#include <sqlite3.h>

namespace platform {

namespace {

// SQLite drops a shared memory database with its last connection: one connection of our own
// per path keeps it from one user's connection to the next, as a file outlives them.
struct Keepers {
    QMutex mutex;
    QHash<QString, sqlite3 *> byPath;
    ~Keepers()
    {
        for (sqlite3 *db : std::as_const(byPath))
            sqlite3_close_v2(db);
    }
};

Keepers &keepers()
{
    static Keepers k;
    return k;
}

std::atomic<bool> switchedOn{false};

// One key per file however the path is spelled.
QString memoryKey(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// SQLite's memory VFS shares a database among the connections that name it with the same
// name starting with '/': an absolute path does. They share its cache too, the parsed schema
// with it; the keeper holds both until the path is removed.
QByteArray memoryUri(const QString &key)
{
    return QByteArrayLiteral("file:") + QUrl::toPercentEncoding(key, "/") + QByteArrayLiteral("?vfs=memdb&cache=shared");
}

// The path's keeper, opened when missing (which makes the database); nullptr when SQLite
// cannot. Called with the mutex held.
sqlite3 *keeperOf(Keepers &k, const QString &key)
{
    if (sqlite3 *db = k.byPath.value(key))
        return db;
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(memoryUri(key).constData(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    k.byPath.insert(key, db);
    return db;
}

} // namespace

bool SqliteMemoryFiles::switchOn()
{
    if (!sqlite3_vfs_find("memdb"))
        return false;
    switchedOn = true;
    return true;
}

void SqliteMemoryFiles::switchOff()
{
    switchedOn = false;
    removeAll();
}

bool SqliteMemoryFiles::isOn() { return switchedOn; }

bool SqliteMemoryFiles::exists(const QString &path)
{
    Keepers &k = keepers();
    const QMutexLocker lock(&k.mutex);
    return k.byPath.contains(memoryKey(path));
}

QByteArray SqliteMemoryFiles::create(const QString &path)
{
    Keepers &k = keepers();
    const QString key = memoryKey(path);
    const QMutexLocker lock(&k.mutex);
    return keeperOf(k, key) ? memoryUri(key) : QByteArray();
}

bool SqliteMemoryFiles::put(const QString &path, const QByteArray &bytes)
{
    Keepers &k = keepers();
    const QMutexLocker lock(&k.mutex);
    sqlite3 *db = keeperOf(k, memoryKey(path));
    sqlite3_file *file = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods || bytes.size() > std::numeric_limits<int>::max())
        return false;
    // Written past SQLite's pages, as a program writing the file would.
    if (file->pMethods->xTruncate(file, 0) != SQLITE_OK)
        return false;
    return bytes.isEmpty() || file->pMethods->xWrite(file, bytes.constData(), int(bytes.size()), 0) == SQLITE_OK;
}

void SqliteMemoryFiles::remove(const QString &path)
{
    Keepers &k = keepers();
    const QMutexLocker lock(&k.mutex);
    if (sqlite3 *db = k.byPath.take(memoryKey(path)))
        sqlite3_close_v2(db);
}

void SqliteMemoryFiles::removeAll()
{
    Keepers &k = keepers();
    const QMutexLocker lock(&k.mutex);
    for (sqlite3 *db : std::as_const(k.byPath))
        sqlite3_close_v2(db);
    k.byPath.clear();
}

} // namespace platform
