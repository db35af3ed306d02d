#include "support/InterfaceWatch.h"

#include <QFile>
#include <QList>
#include <algorithm>

namespace testsupport {

InterfaceWatch::InterfaceWatch()
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 ready = readyNs();
        m_longestWallMs = std::max(m_longestWallMs, (now - m_lastNs) / 1000000);
        m_longestMs = std::max(m_longestMs, (now - m_lastNs - (ready - m_lastReadyNs)) / 1000000);
        m_lastNs = now;
        m_lastReadyNs = ready;
    });
    m_lastReadyNs = readyNs();
    m_clock.start();
    m_timer.start(5);
}

qint64 InterfaceWatch::readyNs()
{
    QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = stat.readAll().split(' ');
    return fields.size() >= 2 ? fields.at(1).toLongLong() : 0;
}

} // namespace testsupport
