/*
 * Measures how long the Qt event loop of one thread stays away, and records what that thread was
 * doing meanwhile. A short timer on the watched thread closes one gap per turn, while a second
 * thread watches the time of the last turn and signals the watched thread when it is overdue. The
 * signal handler leaves its backtrace in file-wide storage, from which the second thread copies it
 * into a list shared under a mutex. The next timer turn takes that list and attaches it to the gap
 * if the gap was long enough. Addresses become names only at the end, after both timer and thread
 * have stopped.
 */
#include "StallTrace.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace benchsupport {

namespace {

// One sample at a time: the watchdog asks, the interface thread's handler answers.
std::atomic<int> g_depth{-1};
// The limit of 96 is shared with the handler's backtrace() call and with RawSample::frames, into
// which the whole depth is copied; change all three together.
void *g_frames[96];

// Writes the frames first and the depth last, so a depth that is no longer -1 tells watch() that
// the frames are ready.
void onSample(int)
{
    // The signal can land between a failed call and the interrupted code's look at errno.
    const int saved = errno;
    g_depth.store(backtrace(g_frames, 96));
    errno = saved;
}

// A function, because SIGRTMIN is a run-time value in glibc and no constant.
int sampleSignal() { return SIGRTMIN + 7; }

// The calling thread's time stood ready without a core, from its schedstat.
qint64 readyNs()
{
    // thread-self is whichever thread reads it, so the constructor and beat() must both run on the
    // watched thread.
    const int fd = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    const QList<QByteArray> fields = QByteArray(text, int(n)).split(' ');
    // The second field is the run-queue wait in nanoseconds: "1200 350 7" gives 350.
    return fields.size() >= 2 ? fields.at(1).toLongLong() : 0;
}

// What the kernel says of a thread of this process: its state, the kernel function it sleeps
// in and its system call with the call's number first (or "running").
QByteArray kernelView(int tid)
{
    const auto read = [tid](const char *what) {
        const QByteArray path = "/proc/self/task/" + QByteArray::number(tid) + '/' + what;
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return QByteArray();
        char text[512] = {};
        const ssize_t n = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        return n > 0 ? QByteArray(text, int(n)).trimmed() : QByteArray();
    };
    const QByteArray stat = read("stat");
    // The command name stands in parentheses and may itself hold spaces or a ')', so the state is
    // looked for after the last one: "12 (a) b) S 1" gives "S".
    const qsizetype close = stat.lastIndexOf(')');
    const QByteArray state = close > 0 ? stat.mid(close + 2, 1) : QByteArray("?");
    const QList<QByteArray> call = read("syscall").split(' ');
    return "state " + state + ", wchan " + read("wchan") + ", syscall " + call.value(0) +
           (call.size() > 2 ? " (" + call.value(1) + ", " + call.value(2) + ")" : QByteArray());
}

} // namespace

// Must run on the thread to be watched, as its two identities are taken here: the pthread handle
// for the signal and the kernel's id for the /proc paths.
StallTrace::StallTrace(int reportOverMs, int sampleAfterMs)
    : m_reportOverMs(reportOverMs), m_sampleAfterMs(sampleAfterMs), m_target(pthread_self()), m_targetTid(int(gettid()))
{
    // backtrace() loads its unwinder at its first call: not in the signal handler.
    void *warm[4];
    backtrace(warm, 4);
    struct sigaction action = {};
    action.sa_handler = onSample;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // Installed before the watchdog starts, since the default action of a real-time signal ends
    // the process.
    sigaction(sampleSignal(), &action, nullptr);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { beat(); });
    m_clock.start();
    m_lastReadyNs = readyNs();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.start(5);
    m_watchdog = std::thread([this] { watch(); });
}

StallTrace::~StallTrace()
{
    // The thread uses the mutex and the sample list, so it has to end before they are destroyed.
    // After finish() it is no longer joinable and this does nothing.
    m_stop = true;
    if (m_watchdog.joinable())
        m_watchdog.join();
}

void StallTrace::watch()
{
    while (!m_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const qint64 now = m_clock.nsecsElapsed();
        // With 30 ms and a last turn at 100 ms, sampling begins at 130 ms.
        if (now - m_lastBeatNs.load() < qint64(m_sampleAfterMs) * 1000000)
            continue;
        g_depth = -1;
        // Read before the signal goes out, because the signal itself can end the sleep it would
        // report.
        const QByteArray kernel = kernelView(m_targetTid);
        // The wait below lasts 10000 times 200 µs, some 2 s, before this sample is given up with
        // the depth still at -1.
        pthread_kill(pthread_t(m_target), sampleSignal());
        // A thread waiting for the disk takes the signal only once it is back.
        for (int i = 0; i < 10000 && g_depth.load() < 0 && !m_stop; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const int depth = g_depth.load();
        if (depth <= 0)
            continue;
        RawSample sample;
        // The time the sample was asked for, not answered; beat() sorts samples into gaps by it.
        sample.atNs = now;
        sample.depth = depth;
        sample.kernel = kernel;
        std::copy(g_frames, g_frames + depth, sample.frames);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_samples.append(sample);
    }
}

void StallTrace::beat()
{
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 ready = readyNs();
    const qint64 gap = now - m_lastNs;
    const qint64 readyGap = ready - m_lastReadyNs;
    // A gap of 80 ms with 20 ms spent waiting for a core counts as 60 ms of its own.
    m_gapsOwnMs.append(double(gap - readyGap) / 1e6);
    m_longestWallMs = std::max(m_longestWallMs, double(gap) / 1e6);
    QList<RawSample> samples;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Emptied at every turn, so samples from a gap too short to report are dropped here.
        samples.swap(m_samples);
    }
    if (gap > qint64(m_reportOverMs) * 1000000) {
        RawStall stall;
        stall.wallMs = double(gap) / 1e6;
        stall.readyMs = double(readyGap) / 1e6;
        for (const RawSample &s : std::as_const(samples)) {
            // A sample asked for in the previous gap may be appended only after that gap's turn;
            // it doesn't belong to this one.
            if (s.atNs > m_lastNs)
                stall.samples.append(s);
        }
        m_stalls.append(stall);
    }
    // The time read on entry, so the work of this turn counts towards the next gap.
    m_lastNs = now;
    m_lastReadyNs = ready;
    m_lastBeatNs = now;
}

// Only beat() closes a gap, so one still open at this call isn't in the result.
QList<StallTrace::Stall> StallTrace::finish()
{
    m_timer.stop();
    m_stop = true;
    if (m_watchdog.joinable())
        m_watchdog.join();
    // Every address once, by its module, named by addr2line (a return address less one: the
    // call's own line).
    QHash<void *, QString> names;
    // Grouped so that addr2line runs once per module, with all its addresses in one call.
    QMap<QString, QList<QPair<void *, quintptr>>> byModule;
    for (const RawStall &stall : std::as_const(m_stalls)) {
        for (const RawSample &s : stall.samples) {
            for (int i = 0; i < s.depth; ++i) {
                void *address = s.frames[i];
                if (names.contains(address))
                    continue;
                Dl_info info = {};
                if (dladdr(address, &info) == 0 || !info.dli_fname) {
                    names.insert(address, QStringLiteral("?"));
                    continue;
                }
                const quintptr offset = quintptr(address) - quintptr(info.dli_fbase);
                QString module = QString::fromLocal8Bit(info.dli_fname);
                // For the main program the loader may give the name as it was typed, which needn't
                // lead to the file.
                if (!QFileInfo(module).isAbsolute())
                    module = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
                // The fallback name, which stays wherever addr2line gives nothing better.
                names.insert(address, QStringLiteral("%1+0x%2").arg(QFileInfo(module).fileName()).arg(offset, 0, 16));
                byModule[module].append({address, offset});
            }
        }
    }
    for (auto it = byModule.cbegin(); it != byModule.cend(); ++it) {
        QStringList args{QStringLiteral("-C"), QStringLiteral("-f"), QStringLiteral("-e"), it.key()};
        for (const auto &[address, offset] : it.value())
            args << QStringLiteral("0x%1").arg(offset > 0 ? offset - 1 : 0, 0, 16);
        QProcess addr2line;
        addr2line.start(QStringLiteral("addr2line"), args);
        // False as well when addr2line can't be started; this module's frames then keep module and
        // offset.
        if (!addr2line.waitForFinished(120000))
            continue;
        const QStringList lines = QString::fromLocal8Bit(addr2line.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (int i = 0; i < it.value().size() && 2 * i + 1 < lines.size(); ++i) {
            const QString function = lines.at(2 * i);
            if (function == QLatin1String("??"))
                continue;
            QString place = lines.at(2 * i + 1);
            // Without a slash lastIndexOf gives -1, and mid(0) keeps the whole text.
            place = place.mid(place.lastIndexOf(QLatin1Char('/')) + 1);
            names[it.value().at(i).first] = function.left(160) + QStringLiteral(" (") + place + QLatin1Char(')');
        }
    }
    QList<Stall> out;
    for (const RawStall &raw : std::as_const(m_stalls)) {
        Stall stall;
        stall.wallMs = raw.wallMs;
        stall.readyMs = raw.readyMs;
        for (const RawSample &s : raw.samples) {
            QStringList frames{QString::fromLatin1(s.kernel)};
            // The handler and the signal's return trampoline first.
            for (int i = 2; i < s.depth; ++i)
                frames << names.value(s.frames[i]);
            stall.stacks << frames;
        }
        out << stall;
    }
    return out;
}

void StallTrace::print(FILE *out, const Stall &stall, int maxFrames)
{
    fprintf(out, "stall %.1f ms (%.1f ms of it ready without a core), %d samples\n", stall.wallMs, stall.readyMs,
            int(stall.stacks.size()));
    // Stacks are compared with their kernel line, so equal frames seen in different wait states
    // are listed apart, in order of first appearance.
    QList<QPair<QStringList, int>> distinct;
    for (const QStringList &stack : stall.stacks) {
        bool found = false;
        for (auto &[seen, count] : distinct) {
            if (seen == stack) {
                ++count;
                found = true;
            }
        }
        if (!found)
            distinct.append({stack, 1});
    }
    for (const auto &[stack, count] : std::as_const(distinct)) {
        fprintf(out, "  %d x\n", count);
        // A frame repeated (a recursion through the widget tree) once, with its count.
        int shown = 0;
        // The limit counts printed lines, not frames: A, B, B, B, C takes three, with B marked x3.
        for (int i = 0; i < stack.size() && shown < maxFrames; ++shown) {
            int j = i + 1;
            while (j < stack.size() && stack.at(j) == stack.at(i))
                ++j;
            if (j - i > 1)
                fprintf(out, "    %s  (x%d)\n", qPrintable(stack.at(i)), j - i);
            else
                fprintf(out, "    %s\n", qPrintable(stack.at(i)));
            i = j;
        }
    }
}

} // namespace benchsupport
