/*
 * Wraps each request body in a one-way device and hands it to the network manager. get() and
 * post() both end in send(), which sets the length and connection headers before the request goes
 * out, then ties the device to the reply.
 */
#include "platform/net/SendOnce.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cstring>

namespace platform {

namespace {

// The body read once, front to back: sequential, and it refuses to go back to the start.
class OnceBody : public QIODevice {
public:
    explicit OnceBody(QByteArray body) : m_body(std::move(body)) { open(QIODevice::ReadOnly); }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    // The base class adds what QIODevice has already pulled into its own buffer, which m_read
    // counts as consumed.
    qint64 bytesAvailable() const override { return m_body.size() - m_read + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_read >= m_body.size() && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // A 10-byte body read in fours gives 4, 4 and 2, then -1 for the end. A zero-length
        // request before the end gives 0, which does not mean the end.
        const qint64 n = qMin(maxSize, qint64(m_body.size()) - m_read);
        if (n <= 0)
            return m_read >= m_body.size() ? -1 : 0;
        std::memcpy(data, m_body.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_body;
    qint64 m_read = 0;
};

} // namespace

QNetworkReply *SendOnce::get(QNetworkAccessManager &manager, QNetworkRequest request)
{
    return send(manager, std::move(request), "GET");
}

QNetworkReply *SendOnce::post(QNetworkAccessManager &manager, QNetworkRequest request, const QByteArray &body)
{
    return send(manager, std::move(request), "POST", body);
}

QNetworkReply *SendOnce::send(QNetworkAccessManager &manager, QNetworkRequest request, const QByteArray &method,
                              const QByteArray &body)
{
    // Qt may read the device only as it writes, and needs the length ahead for that.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // The comparison is case-sensitive: any other spelling or method is treated as one that
    // changes something.
    const bool safe = method == "GET" || method == "HEAD";
    if (!safe)
        request.setRawHeader("Connection", "close");
    auto *device = new OnceBody(body);
    QNetworkReply *reply = manager.sendCustomRequest(request, method, device);
    // The reply exists only after the call, so the parent is set here. The device then lives as
    // long as the reply that reads from it and is deleted with it.
    device->setParent(reply);
    return reply;
}

} // namespace platform
