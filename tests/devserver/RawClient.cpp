/*
 * Drives a QTcpSocket by polling its state inside waitFor. Bytes read while waiting for the close
 * and bytes read afterwards land in one buffer, so received() can be asked repeatedly and gives
 * the whole answer so far.
 */
#include "RawClient.h"

#include "support/Wait.h"

#include <QHostAddress>

bool RawClient::connectTo(quint16 port)
{
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    return testsupport::waitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; });
}

void RawClient::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
    // Hands the bytes to the system now, so half a request goes out without waiting for the event
    // loop.
    m_socket.flush();
}

void RawClient::close()
{
    m_socket.abort();
}

bool RawClient::waitForClose()
{
    return testsupport::waitFor([this] {
        m_received += m_socket.readAll();
        return m_socket.state() == QAbstractSocket::UnconnectedState;
    });
}

QByteArray RawClient::received()
{
    m_received += m_socket.readAll();
    return m_received;
}

int RawClient::status(const QByteArray &answer)
{
    if (!answer.startsWith("HTTP/1.1 "))
        return 0;
    // Skips the nine characters of the prefix: "HTTP/1.1 404 Not Found" gives 404.
    return answer.mid(9, 3).toInt();
}

QByteArray RawClient::body(const QByteArray &answer)
{
    const qsizetype end = answer.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : answer.mid(end + 4);
}

QByteArray RawClient::exchange(quint16 port, const QByteArray &request)
{
    RawClient client;
    if (!client.connectTo(port))
        return {};
    client.send(request);
    client.waitForClose();
    return client.received();
}
