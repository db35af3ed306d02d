#pragma once

namespace testsupport {

// How often the interface thread (the process's main thread) woke up: its voluntary context
// switches so far, and its CPU in seconds (utime + stime), from /proc/self/task/PID/. Read
// twice, the difference says what an idle span cost; a timer that fires while nothing changes
// shows up there at once.
struct ThreadWakeUps {
    long long wakeUps = 0;
    double cpuSeconds = 0;

    static ThreadWakeUps ofInterfaceThread();
    // Runs the event loop alone for `ms` (no polling of its own, unlike settle()) and answers
    // what that span cost the interface thread.
    static ThreadWakeUps whileIdleFor(int ms);
};

} // namespace testsupport
