#pragma once

#include <QObject>

#include <functional>

namespace platform {

// Runs a piece of work on the main thread right after the next frame of one of the windows
// has been drawn, or after atMostMs when nothing is drawn meanwhile. Work that must hold the
// interface thread, cut into such pieces, starts each piece a whole frame's time before the
// window's next one, so the window keeps drawing between the pieces instead of waiting out
// two of them back to back. Skipped once the context (an object of the main thread) is gone.
class NextFrame {
public:
    static void then(QObject *context, std::function<void()> run, int atMostMs = 100);
};

} // namespace platform
