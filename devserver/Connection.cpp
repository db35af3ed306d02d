#include "devserver/Connection.h"

#include "devserver/RequestLog.h"
#include "devserver/Router.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QTimer>

namespace devserver {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

} // namespace

Connection::Connection(QTcpSocket *socket, const QString &role, const Router &router, RequestLog &log,
                       QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_role(role)
    , m_router(router)
    , m_log(log)
{
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &Connection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // Bytes may have arrived before the signal was connected.
    if (m_socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &Connection::onReadyRead);
}

QByteArray Connection::responseBytes(const Reply &reply)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += reply.body;
    return out;
}

void Connection::onReadyRead()
{
    if (m_handled) {
        m_socket->readAll(); // one request per connection; anything after it is ignored
        return;
    }
    const RequestParser::State state = m_parser.feed(m_socket->readAll());
    if (state == RequestParser::State::Incomplete)
        return;
    m_handled = true;
    if (state == RequestParser::State::Invalid) {
        carryOut(Reply::json(QVariantMap{{QStringLiteral("error"), m_parser.errorText()}},
                             m_parser.errorStatus()));
        return;
    }
    Request request = m_parser.request();
    request.role = m_role;
    request.timeMs = QDateTime::currentMSecsSinceEpoch();
    // Logged on arrival, so a request that is never answered is still seen.
    m_log.append(request);
    const Reply reply = m_router.resolve(request);
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, [this, reply] { carryOut(reply); });
    else
        carryOut(reply);
}

void Connection::carryOut(const Reply &reply)
{
    switch (reply.kind) {
    case Reply::Kind::Never:
        return; // the socket stays open until the client closes it or the server stops
    case Reply::Kind::Drop:
        m_socket->abort();
        deleteLater();
        return;
    case Reply::Kind::Answer:
        m_socket->write(responseBytes(reply));
        m_socket->disconnectFromHost(); // closes once the answer is written
        return;
    }
}

} // namespace devserver
