#pragma once

#include <QtGlobal>

#include <ctime>

namespace testsupport {

// The calling thread's own time on a core since start(), as QElapsedTimer gives the clock's.
// For bounds on the work a call does: on a busy machine the clock also counts the time the
// thread stood ready while other processes had the cores, which says nothing of the code.
class ThreadCpuTimer {
public:
    void start() { m_startNs = nowNs(); }
    qint64 elapsed() const { return (nowNs() - m_startNs) / 1'000'000; }

private:
    static qint64 nowNs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }
    qint64 m_startNs = 0;
};

} // namespace testsupport
