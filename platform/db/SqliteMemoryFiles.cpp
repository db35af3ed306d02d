#include "platform/db/SqliteMemoryFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <atomic>
#include <cstring>
#include <limits>
#include <sqlite3.h>

namespace platform {

namespace {

// SQLite's memory file system ("memdb") shares a database among the connections that open it
// by the same name starting with '/' (an absolute path), and drops it with the last file open
// on it. This file system is memdb under another name, made the process's default, so that a
// plain path opens there: it gives every path one spelling, refuses to open a path that does
// not exist without the right to create it (as the disk does), and keeps one file of its own
// open on each path it made, which keeps the database from one connection to the next as a
// file outlives them.
constexpr char kMemoryVfsName[] = "anlan-memory";

sqlite3_vfs *memdb = nullptr; // SQLite's, found at the first switchOn()
sqlite3_vfs memoryVfs;         // memdb's functions, with the two below
sqlite3_vfs *diskDefault = nullptr;

struct Keeper {
    QByteArray name;
    sqlite3_file *file = nullptr;
};

struct Keepers {
    QMutex mutex;
    QHash<QByteArray, Keeper> byName;
};

Keepers &keepers()
{
    static Keepers k;
    return k;
}

std::atomic<bool> switchedOn{false};

// One name per file however the path is spelled.
QByteArray memoryName(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).toUtf8();
}

void closeKeeper(Keeper &keeper)
{
    if (keeper.file->pMethods)
        keeper.file->pMethods->xClose(keeper.file);
    sqlite3_free(keeper.file);
    keeper.file = nullptr;
}

// The name's keeper, opened when missing (which makes the database); nullptr when SQLite
// cannot. Called with the mutex held.
sqlite3_file *keeperOf(Keepers &k, const QByteArray &name)
{
    const auto it = k.byName.constFind(name);
    if (it != k.byName.cend())
        return it->file;
    Keeper keeper{name, static_cast<sqlite3_file *>(sqlite3_malloc(memdb->szOsFile))};
    if (!keeper.file)
        return nullptr;
    std::memset(static_cast<void *>(keeper.file), 0, size_t(memdb->szOsFile));
    int outFlags = 0;
    const int flags = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (memdb->xOpen(memdb, keeper.name.constData(), keeper.file, flags, &outFlags) != SQLITE_OK) {
        closeKeeper(keeper);
        return nullptr;
    }
    k.byName.insert(name, keeper);
    return keeper.file;
}

int memoryFullPathname(sqlite3_vfs *, const char *path, int size, char *out)
{
    const QByteArray name = memoryName(QString::fromUtf8(path));
    if (name.size() >= size)
        return SQLITE_CANTOPEN;
    std::memcpy(out, name.constData(), size_t(name.size()) + 1);
    return SQLITE_OK;
}

int memoryOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    // Journals and the like: memdb keeps a memory database's journal in memory itself.
    if (!name || !(flags & SQLITE_OPEN_MAIN_DB))
        return memdb->xOpen(memdb, name, file, flags, outFlags);
    {
        Keepers &k = keepers();
        const QMutexLocker lock(&k.mutex);
        const bool exists = k.byName.contains(QByteArray(name));
        if (!exists && (!(flags & SQLITE_OPEN_CREATE) || !keeperOf(k, QByteArray(name)))) {
            file->pMethods = nullptr;
            return SQLITE_CANTOPEN;
        }
    }
    return memdb->xOpen(memdb, name, file, flags, outFlags);
}

} // namespace

bool SqliteMemoryFiles::switchOn()
{
    if (switchedOn)
        return true;
    if (!memdb) {
        memdb = sqlite3_vfs_find("memdb");
        if (!memdb)
            return false;
        memoryVfs = *memdb;
        memoryVfs.pNext = nullptr;
        memoryVfs.zName = kMemoryVfsName;
        memoryVfs.xOpen = memoryOpen;
        memoryVfs.xFullPathname = memoryFullPathname;
    }
    diskDefault = sqlite3_vfs_find(nullptr);
    if (sqlite3_vfs_register(&memoryVfs, 1) != SQLITE_OK)
        return false;
    // What the process opens from now on shares one cache per database.
    sqlite3_enable_shared_cache(1);
    switchedOn = true;
    return true;
}

void SqliteMemoryFiles::switchOff()
{
    if (!switchedOn)
        return;
    switchedOn = false;
    removeAll();
    sqlite3_enable_shared_cache(0);
    if (diskDefault)
        sqlite3_vfs_register(diskDefault, 1);
    sqlite3_vfs_unregister(&memoryVfs);
}

bool SqliteMemoryFiles::isOn() { return switchedOn; }

bool SqliteMemoryFiles::exists(const QString &path)
{
    Keepers &k = keepers();
    const QMutexLocker lock(&k.mutex);
    return k.byName.contains(memoryName(path));
}

bool SqliteMemoryFiles::put(const QString &path, const QByteArray &bytes)
{
    if (!switchedOn || bytes.size() > std::numeric_limits<int>::max())
        return false;
    Keepers &k = keepers();
    const QMutexLocker lock(&k.mutex);
    sqlite3_file *file = keeperOf(k, memoryName(path));
    if (!file || !file->pMethods)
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
    auto it = k.byName.find(memoryName(path));
    if (it == k.byName.end())
        return;
    closeKeeper(*it);
    k.byName.erase(it);
}

void SqliteMemoryFiles::removeAll()
{
    Keepers &k = keepers();
    const QMutexLocker lock(&k.mutex);
    for (Keeper &keeper : k.byName)
        closeKeeper(keeper);
    k.byName.clear();
}

} // namespace platform
