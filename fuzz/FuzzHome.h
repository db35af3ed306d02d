#pragma once

#include <QByteArray>
#include <QString>

// What every fuzz target shares: one Qt application object for the process and an
// application home in a temporary folder, emptied between inputs.
namespace fuzzsupport {

// Makes the application object and the home once; cheap on later calls.
void setUpOnce();
// The same with a GUI application object (offscreen), for targets that lay out text.
void setUpGuiOnce();
// Keeps the process's SQLite databases in memory from now on (see SqliteMemoryFiles): the
// same statements on the same engine, without waiting on the disk.
void keepDatabasesInMemory();
// Resets the shared instances and empties the home, keeping its layout; drops the databases
// kept in memory.
void resetHome();
// Ends an input whose databases were kept in memory, as cheaply as it can: resets the shared
// instances, drops the databases and removes the empty files writeDatabase() left for them,
// which puts the home back as resetHome() left it (nothing else of such an input reaches the
// disk). Fails when SQLite then holds more or less memory than when resetHome() last left it:
// a connection left open would carry one input's database into the next. Everything an input
// allocates is thus freed within it.
void dropDatabases();
// Qt's messages below critical are composed but not printed (unless
// ANLAN_FUZZ_LOGS is set): a target whose code warns about every damaged file would spend
// most of its time writing to the terminal.
void quietLogs();
// Writes bytes to a file under the home (folders made as needed).
void writeFile(const QString &path, const QByteArray &bytes);
// Writes bytes to a database file: with the databases in memory, there, and an empty file of
// its name in its folder for the readers that look for the file by name.
void writeDatabase(const QString &path, const QByteArray &bytes);
// A property failed: prints it and aborts, so libFuzzer keeps the input as a crash.
[[noreturn]] void fail(const char *what, const QByteArray &detail = QByteArray());

} // namespace fuzzsupport
