/*
 * Builds the value objects that describe an answer; nothing is sent or read from disk here. The
 * static factories start from a default Reply and set what differs. Each with... method returns a
 * changed copy, so calls can be chained and a shared base reply stays as it was.
 */
#include "devserver/Reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace devserver {

QByteArray Reply::jsonBody(const QVariant &value)
{
    // Written inside an array, then the brackets are cut off: this is how a bare number,
    // text or null at the top level can be produced.
    const QByteArray wrapped =
        QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact);
    // Dropping the first and last byte leaves the bare element: 42 is written as [42], and mid(1,
    // 2) gives 42.
    return wrapped.mid(1, wrapped.size() - 2);
}

Reply Reply::json(const QVariant &value, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = jsonBody(value);
    return reply;
}

Reply Reply::raw(const QByteArray &body, const QByteArray &contentType, int status)
{
    Reply reply;
    reply.status = status;
    reply.contentType = contentType;
    reply.body = body;
    return reply;
}

// The status stays 200, which ResponseWriter requires before it honours a Range header; the path
// is not checked until the answer starts.
Reply Reply::file(const QString &path, const QByteArray &contentType)
{
    Reply reply;
    reply.contentType = contentType;
    reply.filePath = path;
    return reply;
}

Reply Reply::drop()
{
    Reply reply;
    reply.kind = Kind::Drop;
    return reply;
}

Reply Reply::never()
{
    Reply reply;
    reply.kind = Kind::Never;
    return reply;
}

Reply Reply::held(int ms, const Reply &fallback, std::function<void(const HeldReply &)> hold)
{
    Reply reply;
    reply.kind = Kind::Held;
    reply.holdMs = ms;
    // Held through a pointer because a Reply cannot contain another Reply by value; the copy is
    // independent of the caller's object.
    reply.fallback = std::make_shared<Reply>(fallback);
    reply.hold = std::move(hold);
    return reply;
}

Reply Reply::withDelay(int ms) const
{
    Reply copy = *this;
    copy.delayMs = ms;
    return copy;
}

Reply Reply::withStatus(int code) const
{
    Reply copy = *this;
    copy.status = code;
    return copy;
}

Reply Reply::withHeader(const QByteArray &name, const QByteArray &value) const
{
    Reply copy = *this;
    // Appends without replacing, so adding the same name twice sends two header lines.
    copy.headers.append({name, value});
    return copy;
}

Reply Reply::withChunkedBody() const
{
    Reply copy = *this;
    copy.chunked = true;
    return copy;
}

Reply Reply::withThrottle(qint64 rate) const
{
    Reply copy = *this;
    copy.bytesPerSecond = rate;
    return copy;
}

Reply Reply::withDropAfter(qint64 bytes) const
{
    Reply copy = *this;
    // 0 is a real limit, not "off": the client gets the head and no body byte.
    copy.dropAfterBytes = bytes;
    return copy;
}

Reply Reply::withPauseAfter(qint64 bytes, std::shared_ptr<const std::atomic<bool>> go) const
{
    Reply copy = *this;
    copy.pauseAfterBytes = bytes;
    copy.resume = std::move(go);
    return copy;
}

} // namespace devserver
