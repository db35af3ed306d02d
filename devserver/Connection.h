#pragma once

#include "devserver/Reply.h"
#include "devserver/RequestParser.h"

#include <QObject>

class QTcpSocket;
class QTimer;

namespace devserver {

class RequestLog;
class ResponseWriter;
class Router;

// One accepted connection on the server thread: reads one request, logs it, answers it as
// the router says (after its delay; or drops it, or never answers) and closes. A body
// announced larger than the limit is refused with 413 as soon as the head has arrived,
// before any of it is read; a connection that sends and receives nothing for the idle
// time-out is closed, whatever state it is in. Deletes itself when the socket is gone.
class Connection : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int idleTimeoutMs = 30'000;
        qsizetype maxBodyBytes = RequestParser::kMaxBodyBytes;
    };

    Connection(QTcpSocket *socket, const QString &role, const Router &router, RequestLog &log,
               const Limits &limits, QObject *parent);

private:
    void onReadyRead();
    void carryOut(const Reply &reply, const Request &request);
    void close();

    QTcpSocket *m_socket;
    QString m_role;
    const Router &m_router;
    RequestLog &m_log;
    RequestParser m_parser;
    QTimer *m_idle;
    ResponseWriter *m_writer = nullptr;
    bool m_handled = false;
};

} // namespace devserver
