#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace benchsupport {

// What held the interface thread: a timer due every 5 ms on that thread notes each gap
// between its turns, and a watchdog thread, once a turn is more than sampleAfterMs late,
// interrupts the interface thread with a signal every 10 ms and keeps its call stack (the
// signal handler's backtrace), until the turn comes. Every gap over reportOverMs is kept with
// its wall time, the part of it the thread stood ready without a core (schedstat), and the
// stacks sampled within it. Made and read on the interface thread.
class StallTrace {
public:
    explicit StallTrace(int reportOverMs = 50, int sampleAfterMs = 30);
    ~StallTrace();
    StallTrace(const StallTrace &) = delete;
    StallTrace &operator=(const StallTrace &) = delete;

    struct Stall {
        double wallMs = 0;
        double readyMs = 0; // stood ready without a core
        // Each sample's frames, innermost first, as "function (file:line)" for the frames
        // addr2line could name, "module+offset" for the others; the first line is what the
        // kernel said of the thread as the sample was asked for (its state, where it sleeps,
        // its system call): a thread waiting for the disk takes the signal only once the wait
        // ends, so its stack then shows who waited.
        QList<QStringList> stacks;
    };
    // Stops the watch and names the sampled frames (runs addr2line).
    QList<Stall> finish();
    // Every gap's own length (the wall less the run-queue wait) in ms, for a distribution.
    const QList<double> &gapsOwnMs() const { return m_gapsOwnMs; }
    double longestWallMs() const { return m_longestWallMs; }
    // Writes a stall's samples, the frames of equal stacks once with their count, at most
    // maxFrames of each.
    static void print(FILE *out, const Stall &stall, int maxFrames = 40);

private:
    struct RawSample {
        qint64 atNs = 0;
        int depth = 0;
        void *frames[96] = {};
        QByteArray kernel;
    };
    struct RawStall {
        double wallMs = 0;
        double readyMs = 0;
        QList<RawSample> samples;
    };
    void beat();
    void watch();

    int m_reportOverMs;
    int m_sampleAfterMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_lastReadyNs = 0;
    std::atomic<qint64> m_lastBeatNs{0};
    std::atomic<bool> m_stop{false};
    unsigned long m_target = 0; // the interface thread (pthread_t)
    int m_targetTid = 0;
    std::mutex m_mutex;
    QList<RawSample> m_samples; // taken since the last turn, under m_mutex
    QList<RawStall> m_stalls;
    QList<double> m_gapsOwnMs;
    double m_longestWallMs = 0;
    std::thread m_watchdog;
};

} // namespace benchsupport
