#include "devserver/Connection.h"

#include "devserver/RequestLog.h"
#include "devserver/ResponseWriter.h"
#include "devserver/Router.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QTimer>

namespace devserver {

Connection::Connection(QTcpSocket *socket, const QString &role, const Router &router, RequestLog &log,
                       const Limits &limits, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_role(role)
    , m_router(router)
    , m_log(log)
    , m_parser(limits.maxBodyBytes)
    , m_idle(new QTimer(this))
{
    m_socket->setParent(this);
    m_idle->setSingleShot(true);
    m_idle->setInterval(limits.idleTimeoutMs);
    connect(m_idle, &QTimer::timeout, this, &Connection::close);
    m_idle->start();
    connect(m_socket, &QTcpSocket::readyRead, this, &Connection::onReadyRead);
    connect(m_socket, &QTcpSocket::bytesWritten, m_idle, qOverload<>(&QTimer::start));
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // The look for a client's close (clientStillThere) reports a time-out when there is none.
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        m_failed = m_failed || error != QAbstractSocket::SocketTimeoutError;
    });
    // Bytes may have arrived before the signal was connected.
    if (m_socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &Connection::onReadyRead);
}

Connection::~Connection()
{
    m_held.close();
    // The socket is gone (or going): the answer was written only if the writer got to its
    // end and the socket never failed on the way.
    if (m_written)
        m_written(m_writer && m_writer->completed() && !m_failed);
}

void Connection::close()
{
    m_socket->abort();
    deleteLater();
}

void Connection::onReadyRead()
{
    m_idle->start();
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
                             m_parser.errorStatus()),
                 Request());
        return;
    }
    Request request = m_parser.request();
    request.role = m_role;
    request.timeMs = QDateTime::currentMSecsSinceEpoch();
    // Logged on arrival, so a request that is never answered is still seen.
    m_log.append(request);
    const Reply reply = m_router.resolve(request);
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, [this, reply, request] { carryOut(reply, request); });
    else
        carryOut(reply, request);
}

void Connection::carryOut(const Reply &reply, const Request &request)
{
    switch (reply.kind) {
    case Reply::Kind::Never:
        return; // the socket stays open until the client closes it, it idles out or the server stops
    case Reply::Kind::Held:
        hold(reply, request);
        return;
    case Reply::Kind::Drop:
        close();
        return;
    case Reply::Kind::Answer:
        m_writer = new ResponseWriter(m_socket, [this] { deleteLater(); }, this);
        m_writer->start(reply, request);
        return;
    }
}

void Connection::hold(const Reply &reply, const Request &request)
{
    m_request = request;
    m_held = HeldReply(this);
    // A hold longer than the idle time-out is a client's long poll: the time-out would cut
    // it, so the hold's own wait governs instead.
    m_idle->stop();
    const std::shared_ptr<Reply> fallback = reply.fallback;
    const HeldReply held = m_held;
    QTimer::singleShot(qMax(0, reply.holdMs), this, [held, fallback] {
        held.answer(fallback ? *fallback : Reply::json(QVariantMap{}));
    });
    if (reply.hold)
        reply.hold(m_held);
}

bool Connection::clientStillThere()
{
    // A client that left while the answer was on its way to this thread has its close
    // waiting unread: read it now rather than write into a connection nobody reads.
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->waitForReadyRead(0);
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void Connection::answerHeld(const Reply &reply)
{
    m_written = m_held.takeWritten();
    m_held.close();
    if (!clientStillThere()) {
        close();
        return;
    }
    m_idle->start();
    carryOut(reply.kind == Reply::Kind::Held ? Reply::json(QVariantMap{}, 500) : reply, m_request);
}

} // namespace devserver
