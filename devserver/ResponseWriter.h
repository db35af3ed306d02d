#pragma once

#include "devserver/Reply.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

class QFile;
class QTcpSocket;
class QTimer;

namespace devserver {

struct Request;

// Sends one answer on a connection: the head, then the body in pieces as the socket drains
// (from memory or read from the file as it goes, whole or one byte range, chunked,
// throttled or cut short as the reply says; see Reply), then closes the connection. A
// HEAD request gets the head alone. Lives on the server thread; `closed` runs once the
// writer has aborted the socket itself (a drop after N bytes, a file that cannot be read
// to its end).
class ResponseWriter : public QObject {
public:
    ResponseWriter(QTcpSocket *socket, std::function<void()> closed, QObject *parent);
    ~ResponseWriter() override;

    void start(const Reply &reply, const Request &request);
    // Whether the whole answer went to the socket (not cut short); the socket may still be
    // sending it.
    bool completed() const { return m_completed; }

    static QByteArray reasonPhrase(int status);

private:
    void pump();
    void refill();
    QByteArray read(qint64 size);
    void abortConnection();

    QTcpSocket *m_socket;
    std::function<void()> m_closed;
    std::unique_ptr<QFile> m_file;
    QByteArray m_memory;
    qint64 m_offset = 0;    // next byte of m_memory to send
    qint64 m_remaining = 0; // body bytes still to send
    qint64 m_sent = 0;      // body bytes sent
    bool m_chunked = false;
    qint64 m_dropAfter = -1;
    qint64 m_pauseAfter = -1;
    std::shared_ptr<const std::atomic<bool>> m_resume;
    qint64 m_slice = 0;  // throttled: bytes allowed per tick; 0 when not throttled
    qint64 m_budget = 0; // throttled: bytes still allowed in this tick
    QTimer *m_ticker = nullptr;
    bool m_finished = false;
    bool m_completed = false;
};

} // namespace devserver
