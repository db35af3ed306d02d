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
    // ports: role -> port to listen on (0 = a free port), on 127.0.0.1 only. listeners: role
    // -> descriptor of a socket already listening, taken over in place of binding that
    // role's port; the thread owns them from construction on and closes any it never adopts.
    ServerThread(const QMap<QString, quint16> &ports, const QMap<QString, qintptr> &listeners,
                 const Connection::Limits &limits, const Router &router, RequestLog &log);
    ~ServerThread() override;

    // Blocks until run() has bound every port (true) or failed (false, with the reason).
    bool waitUntilListening(QString *error);
    // role -> the port actually bound; valid after waitUntilListening() answered true.
    QMap<QString, quint16> boundPorts() const;
    // Asks run() to keep its listening sockets open when it ends (call before quit()); after
    // the thread has finished, takeKeptListeners() hands them over (role -> descriptor).
    void keepListenersOnExit();
    QMap<QString, qintptr> takeKeptListeners();
    // Closes listening sockets handed over but never taken over.
    static void closeAll(QMap<QString, qintptr> &descriptors);

protected:
    void run() override;

private:
    void report(bool ok, const QString &error);

    const QMap<QString, quint16> m_ports;
    QMap<QString, qintptr> m_listeners; // not yet adopted
    const Connection::Limits m_limits;
    const Router &m_router;
    RequestLog &m_log;

    mutable QMutex m_mutex;
    QWaitCondition m_reported;
    bool m_done = false;
    bool m_ok = false;
    QString m_error;
    QMap<QString, quint16> m_bound;
    bool m_keepListeners = false;
    QMap<QString, qintptr> m_kept;
};

} // namespace devserver
