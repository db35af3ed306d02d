/*
 * Reads the main thread's running totals from Linux's proc files and, for an idle span, subtracts
 * a reading taken before it from one taken after. A figure that cannot be read stays zero.
 */
#include "support/ThreadWakeUps.h"

#include <QByteArray>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QList>
#include <QString>

#include <cstring>
#include <unistd.h>

namespace testsupport {

ThreadWakeUps ThreadWakeUps::ofInterfaceThread()
{
    ThreadWakeUps figures;
    // On Linux the main thread's id equals the process id, so this finds that thread whichever
    // thread calls.
    const QString task = QStringLiteral("/proc/self/task/%1/").arg(::getpid());
    QFile status(task + QStringLiteral("status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                figures.wakeUps = line.mid(qsizetype(std::strlen("voluntary_ctxt_switches:"))).trimmed().toLongLong();
        }
    }
    QFile stat(task + QStringLiteral("stat"));
    if (stat.open(QIODevice::ReadOnly)) {
        // The fields after the command's closing parenthesis: state is the 3rd field of the
        // line, utime and stime the 14th and 15th.
        const QByteArray line = stat.readAll();
        // The command may itself hold spaces or parentheses, so the split starts after the last
        // one. Index 0 is then field 3, which puts utime at 11 and stime at 12.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12) {
            const double ticks = double(::sysconf(_SC_CLK_TCK));
            figures.cpuSeconds = double(fields[11].toLongLong() + fields[12].toLongLong()) / ticks;
        }
    }
    return figures;
}

ThreadWakeUps ThreadWakeUps::whileIdleFor(int ms)
{
    const ThreadWakeUps before = ofInterfaceThread();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    const ThreadWakeUps after = ofInterfaceThread();
    return {after.wakeUps - before.wakeUps, after.cpuSeconds - before.cpuSeconds};
}

} // namespace testsupport
