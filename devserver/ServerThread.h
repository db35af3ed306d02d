#pragma once

#include "devserver/Connection.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

namespace devserver {

class RequestLog;
class Router;

// The thread that owns the listening sockets and the connections: everything network runs
// in its event loop, so a caller blocked on the main thread can still be answered. All its
// objects are created and destroyed inside run().
class ServerThread : public QThread {
public:
    // ports: role -> port to listen on (0 = a free port), on 127.0.0.1 only.
    ServerThread(const QMap<QString, quint16> &ports, const Connection::Limits &limits, const Router &router,
                 RequestLog &log);

    // Blocks until run() has bound every port (true) or failed (false, with the reason).
    bool waitUntilListening(QString *error);
    // role -> the port actually bound; valid after waitUntilListening() answered true.
    QMap<QString, quint16> boundPorts() const;

protected:
    void run() override;

private:
    void report(bool ok, const QString &error);

    const QMap<QString, quint16> m_ports;
    const Connection::Limits m_limits;
    const Router &m_router;
    RequestLog &m_log;

    mutable QMutex m_mutex;
    QWaitCondition m_reported;
    bool m_done = false;
    bool m_ok = false;
    QString m_error;
    QMap<QString, quint16> m_bound;
};

} // namespace devserver
