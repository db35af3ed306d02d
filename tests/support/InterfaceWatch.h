#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace testsupport {

// The interface thread's longest silence while it is watched: a timer due every 5 ms that
// notes the largest gap between its turns. A person's tap waits at most that long.
// A gap counts what the thread itself spent: its work, and its waits for the disk or for
// another thread, but not the time it stood ready while other processes had the cores (the
// kernel's run-queue wait for the thread): a busy machine stretches every gap by as much as it
// likes, and that is not the code's stall. The longest gap as the clock saw it is kept too.
class InterfaceWatch {
public:
    InterfaceWatch();
    qint64 longestMs() const { return m_longestMs; }
    qint64 longestWallMs() const { return m_longestWallMs; }
    // The longest gap counting only the thread's time on a core: the work itself, without
    // its waits for the disk or for other threads (which a busy machine also stretches, when
    // the thread it waits for stands without a core).
    qint64 longestOnCoreMs() const { return m_longestOnCoreMs; }

    // Called on another thread (a stand-in for a slow disk or server, say): whether the
    // interface thread runs a call posted to it now within limitMs. One that waits for the
    // caller never does, however idle the machine; one that is merely busy does, late.
    static bool answersWithin(int limitMs);

private:
    // Nanoseconds this thread has stood ready to run without a core (0 where the kernel does
    // not tell: every gap then counts whole).
    // Both from the kernel's schedstat of the calling thread: time on a core, time ready.
    struct Sched {
        qint64 onCoreNs = 0;
        qint64 readyNs = 0;
    };
    static Sched sched();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_lastReadyNs = 0;
    qint64 m_lastOnCoreNs = 0;
    qint64 m_longestMs = 0;
    qint64 m_longestOnCoreMs = 0;
    qint64 m_longestWallMs = 0;
};

} // namespace testsupport
