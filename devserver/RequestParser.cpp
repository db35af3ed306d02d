/*
 * Collects bytes until the blank line that ends the head, parses the head, then waits for the
 * announced body length and decodes the fields. feed() drives all of it; parseHead() and finish()
 * report trouble through fail(). Once the state leaves Incomplete, further bytes are ignored, so
 * one parser serves one request.
 */
#include "devserver/RequestParser.h"

#include "devserver/FormDecoder.h"

namespace devserver {

RequestParser::State RequestParser::fail(int status, const QString &text)
{
    m_state = State::Invalid;
    m_errorStatus = status;
    m_errorText = text;
    m_buffer.clear();
    return m_state;
}

RequestParser::State RequestParser::feed(const QByteArray &data)
{
    if (m_state != State::Incomplete)
        return m_state;
    m_buffer += data;
    if (!m_headDone) {
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_buffer.size() > kMaxHeadBytes)
                return fail(431, QStringLiteral("request head too large"));
            return m_state;
        }
        // Needed besides the check above for a large head that arrives together with its
        // terminator.
        if (end > kMaxHeadBytes)
            return fail(431, QStringLiteral("request head too large"));
        const QByteArray head = m_buffer.left(end);
        // The 4 skips the blank line: for a head of just "GET / HTTP/1.1" end is 14, so 18 bytes
        // go and the buffer then starts with the body.
        m_buffer.remove(0, end + 4);
        if (!parseHead(head))
            return m_state;
        m_headDone = true;
    }
    if (m_buffer.size() < m_bodyLength)
        return m_state;
    m_request.body = m_buffer.left(m_bodyLength);
    // Bytes received past the announced body are dropped, not kept for a second request.
    m_buffer.clear();
    finish();
    // finish() can still turn the request Invalid, so the state is read back here and Complete is
    // not assumed.
    return m_state;
}

bool RequestParser::parseHead(const QByteArray &head)
{
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    const QList<QByteArray> requestLine = lines.takeFirst().split(' ');
    // Two spaces in a row make an extra empty part and are refused, as is a target that does not
    // start with a slash, such as a full URL.
    if (requestLine.size() != 3 || requestLine[0].isEmpty() || !requestLine[1].startsWith('/')
        || !requestLine[2].startsWith("HTTP/1.")) {
        fail(400, QStringLiteral("malformed request line"));
        return false;
    }
    m_request.method = QString::fromLatin1(requestLine[0]);
    const QByteArray &target = requestLine[1];
    // Only the first question mark separates: "/a?b=1?c" gives the path /a and the raw query
    // b=1?c.
    const qsizetype question = target.indexOf('?');
    m_request.path = QString::fromUtf8(question < 0 ? target : target.left(question));
    m_request.rawQuery = question < 0 ? QString() : QString::fromUtf8(target.mid(question + 1));

    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        // -1 is a line without a colon, 0 an empty name. Later colons belong to the value: "Host:
        // a:80" keeps a:80.
        if (colon <= 0) {
            fail(400, QStringLiteral("malformed header line"));
            return false;
        }
        m_request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }

    if (!m_request.header("transfer-encoding").isEmpty()
        && m_request.header("transfer-encoding").toLower() != "identity") {
        // Clients that know the body's size send Content-Length; a chunked body is not
        // expected from the app and is refused plainly rather than misread.
        fail(501, QStringLiteral("chunked request bodies are not supported"));
        return false;
    }
    // Without this header m_bodyLength stays 0, and the request is complete as soon as its head
    // is.
    const QByteArray length = m_request.header("content-length");
    if (!length.isEmpty()) {
        bool ok = false;
        m_bodyLength = length.toLongLong(&ok);
        if (!ok || m_bodyLength < 0) {
            fail(400, QStringLiteral("malformed Content-Length"));
            return false;
        }
        if (m_bodyLength > m_maxBodyBytes) {
            fail(413, QStringLiteral("request body too large"));
            return false;
        }
    }
    return true;
}

void RequestParser::finish()
{
    m_request.query = FormDecoder::decodeUrlEncoded(m_request.rawQuery.toUtf8());
    if (!FormDecoder::decodeBody(m_request.header("content-type"), m_request.body, &m_request.form,
                                 &m_request.files)) {
        fail(400, QStringLiteral("malformed multipart body"));
        return;
    }
    m_state = State::Complete;
}

} // namespace devserver
