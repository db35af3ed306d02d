#pragma once

#include <QByteArray>
#include <QTcpSocket>

// A client that speaks bytes, not HTTP: for what a real HTTP client will not do (send half
// a request and wait, announce a body and never send it) and for seeing exactly what the
// server sent before it closed.
class RawClient {
public:
    // Connects to 127.0.0.1:port (false when that fails within the wait limit).
    bool connectTo(quint16 port);
    void send(const QByteArray &bytes);
    // Leaves: closes the connection without waiting for an answer.
    void close();
    // Runs the event loop until the server closes the connection; false when the wait
    // limit passed first.
    bool waitForClose();
    // Everything received so far.
    QByteArray received();

    // The status of the received answer, 0 when none came.
    static int status(const QByteArray &answer);
    // The part after the head.
    static QByteArray body(const QByteArray &answer);

    // Sends the bytes and collects the answer up to the close.
    static QByteArray exchange(quint16 port, const QByteArray &request);

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};
