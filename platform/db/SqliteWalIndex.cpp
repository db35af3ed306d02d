#include "platform/db/SqliteWalIndex.h"

#include <QByteArray>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <cstring>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char kWalIndexVfsName[] = "anlan-wal-index";
constexpr char kSharedMemory[] = "/dev/shm";

sqlite3_vfs *disk = nullptr; // SQLite's own file system, which does all the rest
sqlite3_vfs vfs;

// A file opened through this file system: the disk's file, and for a database the host of its
// log's index in shared memory (an empty file there, whose "-shm" SQLite maps), opened when
// the index is first mapped.
struct File {
    sqlite3_file base;
    sqlite3_file *disk;
    sqlite3_file *index;
    QByteArray *indexHost; // its path; null when the file is no database
    // The host's name as SQLite's own files expect a name: they read parameters after its end
    // (a plain string would be read past), and keep the pointer while the file is open.
    sqlite3_filename indexName;
};

// The hosts in use by this process: the last file that closes one removes it (SQLite removes
// the index itself when its last connection closes cleanly). Opening a host and counting it,
// and closing it and removing it at the last, each happen whole under the mutex: a host
// removed between another connection's opening of it and its count would be made anew by
// the next one, a second file of the same name that SQLite takes for another index. Two
// indexes of one log in one process do not see each other's locks (the system's record locks
// of a process never conflict with each other), so two writers append to the log at once and
// commits are lost.
struct Hosts {
    QMutex mutex;
    QHash<QByteArray, int> users;
};
Hosts &hosts()
{
    static Hosts h;
    return h;
}

File *of(sqlite3_file *file) { return reinterpret_cast<File *>(file); }

// The file the index's calls go to: the host, opened at the first call.
sqlite3_file *indexFile(File *f, int *rc)
{
    *rc = SQLITE_OK;
    if (f->index || !f->indexHost)
        return f->index ? f->index : f->disk;
    auto *index = static_cast<sqlite3_file *>(sqlite3_malloc(disk->szOsFile));
    if (!index) {
        *rc = SQLITE_IOERR_NOMEM;
        return nullptr;
    }
    std::memset(index, 0, size_t(disk->szOsFile));
    if (!f->indexName)
        f->indexName = sqlite3_create_filename(f->indexHost->constData(), "", "", 0, nullptr);
    if (!f->indexName) {
        sqlite3_free(index);
        *rc = SQLITE_IOERR_NOMEM;
        return nullptr;
    }
    int out = 0;
    QMutexLocker lock(&hosts().mutex);
    *rc = disk->xOpen(disk, f->indexName, index,
                      SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &out);
    if (*rc != SQLITE_OK) {
        // Never beside the database instead: every connection must find the same index.
        sqlite3_free(index);
        return nullptr;
    }
    f->index = index;
    ++hosts().users[*f->indexHost];
    return index;
}

int xClose(sqlite3_file *file)
{
    File *f = of(file);
    if (f->index) {
        QMutexLocker lock(&hosts().mutex);
        f->index->pMethods->xClose(f->index);
        sqlite3_free(f->index);
        f->index = nullptr;
        if (--hosts().users[*f->indexHost] == 0) {
            hosts().users.remove(*f->indexHost);
            ::unlink(f->indexHost->constData());
        }
    }
    sqlite3_free_filename(f->indexName);
    f->indexName = nullptr;
    delete f->indexHost;
    f->indexHost = nullptr;
    return f->disk->pMethods->xClose(f->disk);
}

int xRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    return of(file)->disk->pMethods->xRead(of(file)->disk, buffer, amount, offset);
}

int xWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    return of(file)->disk->pMethods->xWrite(of(file)->disk, buffer, amount, offset);
}

int xTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    return of(file)->disk->pMethods->xTruncate(of(file)->disk, size);
}

thread_local int syncs = 0;

int xSync(sqlite3_file *file, int flags)
{
    ++syncs;
    return of(file)->disk->pMethods->xSync(of(file)->disk, flags);
}

int xFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return of(file)->disk->pMethods->xFileSize(of(file)->disk, size);
}

int xLock(sqlite3_file *file, int level) { return of(file)->disk->pMethods->xLock(of(file)->disk, level); }

int xUnlock(sqlite3_file *file, int level) { return of(file)->disk->pMethods->xUnlock(of(file)->disk, level); }

int xCheckReservedLock(sqlite3_file *file, int *out)
{
    return of(file)->disk->pMethods->xCheckReservedLock(of(file)->disk, out);
}

int xFileControl(sqlite3_file *file, int op, void *arg)
{
    File *f = of(file);
    // Whether another process reads the log through the index: the index knows.
    if (op == SQLITE_FCNTL_EXTERNAL_READER && f->index)
        return f->index->pMethods->xFileControl(f->index, op, arg);
    return f->disk->pMethods->xFileControl(f->disk, op, arg);
}

int xSectorSize(sqlite3_file *file) { return of(file)->disk->pMethods->xSectorSize(of(file)->disk); }

int xDeviceCharacteristics(sqlite3_file *file)
{
    return of(file)->disk->pMethods->xDeviceCharacteristics(of(file)->disk);
}

int xShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **pointer)
{
    int rc = SQLITE_OK;
    sqlite3_file *index = indexFile(of(file), &rc);
    return index ? index->pMethods->xShmMap(index, region, size, extend, pointer) : rc;
}

int xShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    int rc = SQLITE_OK;
    sqlite3_file *index = indexFile(of(file), &rc);
    return index ? index->pMethods->xShmLock(index, offset, n, flags) : rc;
}

void xShmBarrier(sqlite3_file *file)
{
    int rc = SQLITE_OK;
    if (sqlite3_file *index = indexFile(of(file), &rc))
        index->pMethods->xShmBarrier(index);
}

int xShmUnmap(sqlite3_file *file, int deleteFlag)
{
    File *f = of(file);
    sqlite3_file *index = f->index ? f->index : f->disk;
    return index->pMethods->xShmUnmap(index, deleteFlag);
}

int xFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **pointer)
{
    return of(file)->disk->pMethods->xFetch(of(file)->disk, offset, amount, pointer);
}

int xUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *pointer)
{
    return of(file)->disk->pMethods->xUnfetch(of(file)->disk, offset, pointer);
}

const sqlite3_io_methods methods = {3,           xClose,      xRead,       xWrite,
                                    xTruncate,   xSync,       xFileSize,   xLock,
                                    xUnlock,     xCheckReservedLock,       xFileControl,
                                    xSectorSize, xDeviceCharacteristics,   xShmMap,
                                    xShmLock,    xShmBarrier, xShmUnmap,   xFetch,
                                    xUnfetch};

int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    File *f = of(file);
    f->disk = reinterpret_cast<sqlite3_file *>(f + 1);
    f->index = nullptr;
    f->indexHost = nullptr;
    f->indexName = nullptr;
    const int rc = disk->xOpen(disk, name, f->disk, flags, outFlags);
    if (rc != SQLITE_OK || !f->disk->pMethods) {
        file->pMethods = nullptr;
        return rc;
    }
    // Only the disk's own files, whose every call this one can pass on, are taken over.
    if (f->disk->pMethods->iVersion < 3) {
        f->disk->pMethods->xClose(f->disk);
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    struct stat st;
    if ((flags & SQLITE_OPEN_MAIN_DB) && name && ::stat(name, &st) == 0)
        f->indexHost = new QByteArray(QByteArray(kSharedMemory) + "/anlan-wal-" + QByteArray::number(quint64(st.st_dev), 16) +
                                      '-' + QByteArray::number(quint64(st.st_ino), 16));
    file->pMethods = &methods;
    return SQLITE_OK;
}

} // namespace

int SqliteWalIndex::syncsOnThisThread() { return syncs; }

const char *SqliteWalIndex::vfsName()
{
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] {
        const QFileInfo shared{QString::fromLatin1(kSharedMemory)};
        disk = sqlite3_vfs_find("unix");
        if (!disk || !shared.isDir() || ::access(kSharedMemory, W_OK) != 0)
            return;
        std::memcpy(&vfs, disk, sizeof(vfs));
        vfs.iVersion = qMin(disk->iVersion, 3);
        vfs.szOsFile = int(sizeof(File)) + disk->szOsFile;
        vfs.pNext = nullptr;
        vfs.zName = kWalIndexVfsName;
        vfs.pAppData = nullptr;
        vfs.xOpen = xOpen;
        registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    });
    return registered ? kWalIndexVfsName : nullptr;
}

} // namespace platform
