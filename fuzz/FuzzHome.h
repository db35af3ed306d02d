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
// Writes bytes to a file under the home (folders made as needed).
void writeFile(const QString &path, const QByteArray &bytes);
// Writes bytes to a database file: with the databases in memory, there, and an empty file of
// its name in its folder for the readers that look for the file by name.
void writeDatabase(const QString &path, const QByteArray &bytes);
// A property failed: prints it and aborts, so libFuzzer keeps the input as a crash.
[[noreturn]] void fail(const char *what, const QByteArray &detail = QByteArray());

} // namespace fuzzsupport
