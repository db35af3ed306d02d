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
// Resets the shared instances and empties the home, keeping its layout.
void resetHome();
// Writes bytes to a file under the home (folders made as needed).
void writeFile(const QString &path, const QByteArray &bytes);
// A property failed: prints it and aborts, so libFuzzer keeps the input as a crash.
[[noreturn]] void fail(const char *what, const QByteArray &detail = QByteArray());

} // namespace fuzzsupport
