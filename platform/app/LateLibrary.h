#pragma once

#include <QString>
#include <functional>

class QObject;

namespace platform {

// A library of our own that the application does not link but opens when it first needs
// it (the web engine's, the sound output's), so that start-up neither loads nor relocates
// what that library pulls in. The library is looked for beside the executable, then at the
// path the build put it (`builtPath`, for tests and benchmarks elsewhere in the build). An
// opened library stays open for the rest of the run: what it made may outlive any caller.
class LateLibrary {
public:
    // The entry point `symbol` of the library `fileName` ("libanlan_sound.so"), opening it
    // the first time; null (with the reason logged once) when it cannot be opened or has no
    // such symbol. Main thread.
    static void *resolve(const QString &fileName, const QString &builtPath, const char *symbol);
    // Opens the library on a thread of its own, then tells `done` on the main thread whether
    // it is open (not when `context` has gone by then); at once when it was opened, or failed
    // to open, before. Mapping and relocating a large library (the web engine's) takes the
    // better part of a second that the interface thread spends drawing meanwhile. The
    // library's function `onThread` (none when null), if it has one, runs on that thread once
    // the library is open: whatever else it can make ready away from the interface. Main
    // thread.
    static void openInBackground(const QString &fileName, const QString &builtPath, const char *onThread,
                                 QObject *context, std::function<void(bool opened)> done);
    // Whether `fileName` has been opened in this process.
    static bool isOpen(const QString &fileName);
    // Waits for every opening still under way on its thread. Call it before the application
    // object goes: a library's own initialisers (and `onThread`) use the application, so an
    // opening left running into its destruction crashes the process on its way out. Main
    // thread.
    static void finishOpenings();
};

} // namespace platform
