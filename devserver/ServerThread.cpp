/*
 * Runs one listening server per role in a thread with its own event loop and hands accepted
 * sockets to Connection objects. The starting thread calls waitUntilListening(), which sleeps
 * until run() reports success or the first failure. Listening descriptors can be passed in at
 * construction and taken out after the thread ends, so a successor can keep the same ports.
 */
#include "devserver/ServerThread.h"

#include "devserver/Connection.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace devserver {

void ServerThread::closeAll(QMap<QString, qintptr> &descriptors)
{
    for (const qintptr fd : std::as_const(descriptors))
        ::close(int(fd));
    descriptors.clear();
}

ServerThread::ServerThread(const QMap<QString, quint16> &ports, const QMap<QString, qintptr> &listeners,
                           const Connection::Limits &limits, const Router &router, RequestLog &log)
    : m_ports(ports)
    , m_listeners(listeners)
    , m_limits(limits)
    , m_router(router)
    , m_log(log)
{
}

// Closes what is still owned here: listeners that run() did not reach because it failed early or
// never ran, and kept ones nobody took.
ServerThread::~ServerThread()
{
    closeAll(m_listeners);
    closeAll(m_kept);
}

bool ServerThread::waitUntilListening(QString *error)
{
    QMutexLocker lock(&m_mutex);
    // The loop on m_done covers both a report made before the wait began and a wakeup without a
    // report.
    while (!m_done)
        m_reported.wait(&m_mutex);
    if (!m_ok && error)
        *error = m_error;
    return m_ok;
}

QMap<QString, quint16> ServerThread::boundPorts() const
{
    QMutexLocker lock(&m_mutex);
    return m_bound;
}

void ServerThread::keepListenersOnExit()
{
    QMutexLocker lock(&m_mutex);
    m_keepListeners = true;
}

QMap<QString, qintptr> ServerThread::takeKeptListeners()
{
    QMutexLocker lock(&m_mutex);
    // Leaves m_kept empty, so the caller now owns the descriptors and the destructor does not
    // close them.
    return std::exchange(m_kept, {});
}

void ServerThread::report(bool ok, const QString &error)
{
    QMutexLocker lock(&m_mutex);
    m_done = true;
    m_ok = ok;
    m_error = error;
    m_reported.wakeAll();
}

void ServerThread::run()
{
    // Connections hang under this object; the servers are destroyed before it, so nothing
    // is accepted while the connections go.
    QObject connections;
    std::vector<std::unique_ptr<QTcpServer>> servers;
    QMap<QString, quint16> bound;
    for (auto it = m_ports.begin(); it != m_ports.end(); ++it) {
        const QString role = it.key();
        auto server = std::make_unique<QTcpServer>();
        if (m_listeners.contains(role)) {
            // take() removes the descriptor from m_listeners, so the destructor will not close it
            // a second time. Until the server accepts it, this code must close it on failure.
            const qintptr fd = m_listeners.take(role);
            if (!server->setSocketDescriptor(fd)) {
                ::close(int(fd));
                report(false, QStringLiteral("%1: cannot take over the listening socket: %2").arg(role, server->errorString()));
                return;
            }
        } else if (!server->listen(QHostAddress::LocalHost, it.value())) {
            report(false, QStringLiteral("%1: cannot listen on 127.0.0.1:%2: %3")
                              .arg(role)
                              .arg(it.value())
                              .arg(server->errorString()));
            return;
        }
        QTcpServer *raw = server.get();
        QObject::connect(raw, &QTcpServer::newConnection, raw, [this, raw, role, &connections] {
            // One newConnection signal may stand for several waiting sockets, so the queue is
            // emptied each time.
            while (QTcpSocket *socket = raw->nextPendingConnection())
                new Connection(socket, role, m_router, m_log, m_limits, &connections);
        });
        // Asks the server for its port because a requested port of 0 is replaced by one the system
        // picks.
        bound.insert(role, server->serverPort());
        servers.push_back(std::move(server));
    }
    {
        QMutexLocker lock(&m_mutex);
        m_bound = bound;
    }
    report(true, QString());
    exec();
    {
        // A second descriptor keeps each socket listening after its server closes its own, so
        // the next server takes the port over without a moment in which it is free.
        QMutexLocker lock(&m_mutex);
        if (m_keepListeners) {
            for (const auto &server : servers) {
                // Finds the role by its port, which works because each server listens on a
                // different one.
                const QString role = bound.key(server->serverPort());
                const int fd = ::fcntl(int(server->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
                // If the duplication failed, the role is left out of m_kept and its port is
                // released with its server.
                if (fd >= 0)
                    m_kept.insert(role, fd);
            }
        }
    }
    servers.clear();
}

} // namespace devserver
