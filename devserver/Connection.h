#pragma once

#include "devserver/HeldReply.h"
#include "devserver/Reply.h"
#include "devserver/Request.h"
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
    ~Connection() override;

private:
    friend class HeldReply;
    void onReadyRead();
    // A held request's answer, on the server thread (see HeldReply).
    void answerHeld(const Reply &reply);
    // Whether the client is still connected, its close read now if it came meanwhile.
    bool clientStillThere();
    void hold(const Reply &reply, const Request &request);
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
    HeldReply m_held;  // while a request is held
    Request m_request; // the held request, for its answer
    HeldReply::Written m_written; // the held answer's report, made as the connection goes
    bool m_failed = false;        // the socket reported an error
};

} // namespace devserver
