#pragma once

namespace platform {

// Where a database in write-ahead-log mode keeps the index of its log. SQLite keeps it in a
// file beside the database ("-shm") that every connection maps into memory and writes at
// every transaction, a read's too. A file system that stops taking writes under an open
// database (a home whose files were made immutable, a disk the system remounted read-only
// after an error) answers a write into such a mapping with SIGBUS, which ends the process:
// nothing in SQLite can turn it into an error. Writes through a file's descriptor fail with
// an error code instead, which SQLite reports.
//
// So the databases opened through vfsName() keep the index in the system's shared memory
// (/dev/shm), one per database file (named by its device and inode), where every connection
// of every process that opens the file this way finds the same one, and the locks on it
// coordinate them as beside the database. The database and its log stay where they are:
// what the disk refuses comes back as the statement's error, and the process lives. Without
// such shared memory the index stays beside the database, as SQLite keeps it.
class SqliteWalIndex {
public:
    SqliteWalIndex() = delete;

    // The SQLite file system to open databases with (registered at the first call), or
    // nullptr for SQLite's default when there is no shared memory to keep the index in.
    static const char *vfsName();
    // How many times the calling thread has waited for the disk (a sync of a file opened through
    // vfsName()): a thread that must not stall on the disk can be counted.
    static int syncsOnThisThread();
};

} // namespace platform
