/*
 * Turns a Reply into bytes on a socket without blocking. start() settles status, range and length,
 * writes the head and hands over to pump(), which sends body pieces until a limit stops it. pump()
 * is entered again from two sides: from bytesWritten as the socket drains, and from a ticker when
 * a throttle or a pause is set. m_remaining, m_sent and m_budget carry the progress between these
 * calls. The answer ends in a graceful disconnect or in abortConnection(), and m_finished makes
 * later calls do nothing.
 */
#include "devserver/ResponseWriter.h"

#include "devserver/ByteRange.h"
#include "devserver/Request.h"
#include "devserver/Router.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTimer>

namespace devserver {

namespace {

constexpr qint64 kPieceBytes = 64 * 1024;
// More than this waiting in the socket's buffer and the writer waits for it to drain, so
// a large file is never read into memory whole.
constexpr qint64 kHighWaterBytes = 256 * 1024;
constexpr int kTickMs = 100;

} // namespace

ResponseWriter::ResponseWriter(QTcpSocket *socket, std::function<void()> closed, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_closed(std::move(closed))
{
}

ResponseWriter::~ResponseWriter() = default;

// A status not listed gets a placeholder phrase, so a reply may use any number and still have a
// complete status line.
QByteArray ResponseWriter::reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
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
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

void ResponseWriter::start(const Reply &reply, const Request &request)
{
    int status = reply.status;
    QByteArray contentType = reply.contentType;
    QList<QPair<QByteArray, QByteArray>> headers;
    qint64 first = 0;
    qint64 length = reply.body.size();
    if (!reply.filePath.isEmpty()) {
        auto file = std::make_unique<QFile>(reply.filePath);
        if (!QFileInfo(reply.filePath).isFile() || !file->open(QIODevice::ReadOnly)) {
            // Nothing has been written yet, so the answer can start over with the not-found reply.
            start(Router::notFound(request), request);
            return;
        }
        const qint64 total = file->size();
        length = total;
        headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
        const bool readOnly = request.method == QLatin1String("GET") || request.method == QLatin1String("HEAD");
        // A reply given another status on purpose keeps it and sends the whole file, whatever
        // Range the client asked for.
        if (status == 200 && readOnly) {
            const ByteRange range = ByteRange::parse(request.header("range"), total);
            if (range.outcome == ByteRange::Outcome::Partial) {
                status = 206;
                // For a 1000-byte file and "Range: bytes=200-299", first is 200, length is 100 and
                // the header reads "bytes 200-299/1000".
                first = range.first;
                length = range.length();
                headers.append(qMakePair(QByteArray("Content-Range"),
                                         "bytes " + QByteArray::number(range.first) + '-'
                                             + QByteArray::number(range.last) + '/' + QByteArray::number(total)));
            } else if (range.outcome == ByteRange::Outcome::Unsatisfiable) {
                status = 416;
                length = 0;
                headers.append(qMakePair(QByteArray("Content-Range"), "bytes */" + QByteArray::number(total)));
            }
        }
        // An empty file, a 416 or a failed seek leaves m_file unset and the length 0, so the head
        // announces no body bytes.
        if (length > 0 && file->seek(first))
            m_file = std::move(file);
        else
            length = 0;
    } else {
        m_memory = reply.body;
    }
    headers.append(reply.headers);

    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!contentType.isEmpty())
        head += "Content-Type: " + contentType + "\r\n";
    for (const auto &header : headers)
        head += header.first + ": " + header.second + "\r\n";
    m_chunked = reply.chunked;
    if (m_chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "Connection: close\r\n\r\n";
    m_socket->write(head);

    const bool headOnly = request.method == QLatin1String("HEAD");
    // The head above already carries the length a GET would have; 0 here sends pump() straight to
    // its ending.
    m_remaining = headOnly ? 0 : length;
    if (headOnly)
        m_chunked = false; // no body, so no closing chunk either
    m_dropAfter = reply.dropAfterBytes;
    // Both parts are needed: a null flag or a negative limit means no pause.
    if (reply.resume && reply.pauseAfterBytes >= 0) {
        m_pauseAfter = reply.pauseAfterBytes;
        m_resume = reply.resume;
    }
    // 50000 bytes a second gives 5000 a tick. A rate below 10 would round down to 0, which means
    // unthrottled, hence the minimum of 1.
    if (reply.bytesPerSecond > 0)
        m_slice = qMax<qint64>(1, reply.bytesPerSecond * kTickMs / 1000);
    // The ticker refills a throttled body's allowance and looks whether a pause has ended.
    if (m_slice > 0 || m_resume) {
        m_budget = m_slice;
        m_ticker = new QTimer(this);
        m_ticker->setInterval(kTickMs);
        connect(m_ticker, &QTimer::timeout, this, &ResponseWriter::refill);
        m_ticker->start();
    }
    // Connected before the first pump(), whose writes are what later bring the signal and the next
    // pieces.
    connect(m_socket, &QTcpSocket::bytesWritten, this, &ResponseWriter::pump);
    pump();
}

void ResponseWriter::refill()
{
    // Unused allowance is not saved up: a client that stalled gets no burst afterwards.
    m_budget = m_slice;
    pump();
}

QByteArray ResponseWriter::read(qint64 size)
{
    // QFile advances its own position, which start() set to the beginning of the range; a body in
    // memory needs m_offset for the same purpose.
    if (m_file)
        return m_file->read(size);
    const QByteArray piece = m_memory.mid(m_offset, size);
    m_offset += piece.size();
    return piece;
}

// m_finished is set before abort(), so a pump() reached through a socket signal returns at once.
// The callback comes last, and pump() returns right after calling this.
void ResponseWriter::abortConnection()
{
    m_finished = true;
    if (m_ticker)
        m_ticker->stop();
    m_socket->abort();
    if (m_closed)
        m_closed();
}

void ResponseWriter::pump()
{
    if (m_finished)
        return;
    while (m_remaining > 0 && m_socket->bytesToWrite() < kHighWaterBytes) {
        qint64 size = qMin(m_remaining, kPieceBytes);
        if (m_slice > 0)
            size = qMin(size, m_budget);
        if (m_dropAfter >= 0)
            size = qMin(size, m_dropAfter - m_sent);
        if (m_resume && !m_resume->load())
            size = qMin(size, m_pauseAfter - m_sent);
        // Zero means the tick's budget, the drop limit or the pause has been reached. With a pause
        // at 1000, the first round sends 1000 bytes and the next computes 1000 - 1000. A later
        // tick or bytesWritten enters pump() again.
        if (size <= 0)
            break;
        const QByteArray piece = read(size);
        // The head has already gone out with its length, so a short read can no longer be reported
        // by a status.
        if (piece.size() != size) {
            abortConnection(); // the file shrank or could not be read: cut the answer short
            return;
        }
        // The chunk size is written in hex: 65536 goes out as 10000. Only body bytes count in
        // m_sent, so the chunk framing does not use up the limits.
        if (m_chunked)
            m_socket->write(QByteArray::number(size, 16) + "\r\n" + piece + "\r\n");
        else
            m_socket->write(piece);
        m_sent += size;
        m_remaining -= size;
        if (m_slice > 0)
            m_budget -= size;
    }
    // A drop limit at or beyond the body's length does not get here, because m_remaining reaches 0
    // first and the answer ends normally.
    if (m_remaining > 0 && m_dropAfter >= 0 && m_sent >= m_dropAfter) {
        // Close once what was allowed has left, so the client sees exactly those bytes.
        if (m_socket->bytesToWrite() == 0)
            abortConnection();
        return;
    }
    if (m_remaining > 0)
        return;
    if (m_chunked)
        m_socket->write("0\r\n\r\n");
    m_finished = true;
    // Set on this path and not in abortConnection(), which tells a whole answer from one cut
    // short.
    m_completed = true;
    if (m_ticker)
        m_ticker->stop();
    m_socket->disconnectFromHost(); // closes once everything is written
}

} // namespace devserver
