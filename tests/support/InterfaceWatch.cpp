/*
 * Measures how long a thread goes between turns: a 5 ms timer sets three running totals (the
 * clock, the wait for a core, the time on one) against those of its last turn and keeps the
 * largest differences. answersWithin is separate and asks from another thread.
 */
#include "support/InterfaceWatch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>

namespace testsupport {

InterfaceWatch::InterfaceWatch()
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        const qint64 now = m_clock.nsecsElapsed();
        const Sched counts = sched();
        m_longestWallMs = std::max(m_longestWallMs, (now - m_lastNs) / 1000000);
        // With 80 ms between turns, 50 of them spent ready without a core, 30 count.
        m_longestMs = std::max(m_longestMs, (now - m_lastNs - (counts.readyNs - m_lastReadyNs)) / 1000000);
        m_longestOnCoreMs = std::max(m_longestOnCoreMs, (counts.onCoreNs - m_lastOnCoreNs) / 1000000);
        m_lastNs = now;
        m_lastReadyNs = counts.readyNs;
        m_lastOnCoreNs = counts.onCoreNs;
    });
    const Sched counts = sched();
    m_lastReadyNs = counts.readyNs;
    m_lastOnCoreNs = counts.onCoreNs;
    m_clock.start();
    m_timer.start(5);
}

bool InterfaceWatch::answersWithin(int limitMs)
{
    // Shared with the posted call, which may still run after this function has given up and
    // returned.
    auto ran = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [ran] { *ran = true; }, Qt::QueuedConnection);
    const QDeadlineTimer limit(limitMs);
    while (!*ran && !limit.hasExpired())
        QThread::msleep(1);
    return *ran;
}

InterfaceWatch::Sched InterfaceWatch::sched()
{
    QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = stat.readAll().split(' ');
    if (fields.size() < 2)
        return {};
    return {fields.at(0).toLongLong(), fields.at(1).toLongLong()};
}

} // namespace testsupport
