/*
 * One mutex guards the list, the counter and the file, and each append wakes the threads blocked
 * in waitForCount(). The counter is kept apart from the list because the list is trimmed while the
 * count goes on. The file is optional: append() writes to it only while it is open.
 */
#include "devserver/RequestLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>

namespace devserver {

bool RequestLog::openFile(const QString &path, QString *error)
{
    QMutexLocker lock(&m_mutex);
    m_file.close();
    if (path.isEmpty())
        return true;
    m_file.setFileName(path);
    // The error text is written only on this failure, so the pointer must be valid then; requests
    // are still kept in memory afterwards.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("log %1: %2").arg(path, m_file.errorString());
        return false;
    }
    return true;
}

void RequestLog::closeFile()
{
    QMutexLocker lock(&m_mutex);
    m_file.close();
}

void RequestLog::append(const Request &request)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
    // The 4001st request pushes out the oldest one, while m_count still rises to 4001.
    if (m_requests.size() > kKeptInMemory)
        m_requests.removeFirst();
    ++m_count;
    if (m_file.isOpen()) {
        m_file.write(request.logLine() + '\n');
        m_file.flush();
    }
    m_grown.wakeAll();
}

QList<Request> RequestLog::all() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int RequestLog::count() const
{
    QMutexLocker lock(&m_mutex);
    return m_count;
}

void RequestLog::clear()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
    m_count = 0;
}

bool RequestLog::waitForCount(int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Runs before the mutex is taken: an event handler that used this log would otherwise
        // block on the non-recursive mutex.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        QMutexLocker lock(&m_mutex);
        // Tested before the deadline, so a timeout of 0 still succeeds when enough requests are
        // already logged.
        if (m_count >= count)
            return true;
        if (deadline.hasExpired())
            return false;
        // Short slices, so the caller's own events (its outgoing requests) keep moving.
        m_grown.wait(&m_mutex, QDeadlineTimer(qMin<qint64>(10, deadline.remainingTime())));
    }
}

} // namespace devserver
