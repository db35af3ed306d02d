#pragma once

#include "devserver/Reply.h"
#include "devserver/RequestParser.h"

#include <QObject>
#include <QPointer>

class QTcpSocket;

namespace devserver {

class RequestLog;
class Router;

// One accepted connection on the server thread: reads one request, logs it, answers it as
// the router says (after its delay; or drops it, or never answers) and closes. Deletes
// itself when the socket is gone.
class Connection : public QObject {
    Q_OBJECT
public:
    Connection(QTcpSocket *socket, const QString &role, const Router &router, RequestLog &log,
               QObject *parent);

    // "HTTP/1.1 <status> <reason>" with Content-Type, Content-Length, Connection: close.
    static QByteArray responseBytes(const Reply &reply);

private:
    void onReadyRead();
    void carryOut(const Reply &reply);

    QTcpSocket *m_socket;
    QString m_role;
    const Router &m_router;
    RequestLog &m_log;
    RequestParser m_parser;
    bool m_handled = false;
};

} // namespace devserver
