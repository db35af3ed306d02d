#pragma once

#include "devserver/Request.h"

#include <QByteArray>
#include <QString>

namespace devserver {

// Reads one HTTP/1.1 request from the bytes of a connection as they arrive: request line,
// headers, and a body of Content-Length bytes. Fills the request's method, literal path,
// raw query, headers, body and the decoded query and form fields. The bytes may come in
// pieces of any size: the outcome does not depend on where they were cut.
class RequestParser {
public:
    enum class State { Incomplete, Complete, Invalid };

    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    // The default limit of a body; a larger Content-Length is refused with 413 as soon as
    // the head is read, before any of the body.
    static constexpr qsizetype kMaxBodyBytes = 16 * 1024 * 1024;

    explicit RequestParser(qsizetype maxBodyBytes = kMaxBodyBytes)
        : m_maxBodyBytes(maxBodyBytes)
    {
    }

    // Adds received bytes; answers whether the request is complete, needs more, or cannot
    // be served (then errorStatus() and errorText() say why).
    State feed(const QByteArray &data);

    State state() const { return m_state; }
    const Request &request() const { return m_request; }
    int errorStatus() const { return m_errorStatus; }
    QString errorText() const { return m_errorText; }

private:
    State fail(int status, const QString &text);
    bool parseHead(const QByteArray &head);
    void finish();

    qsizetype m_maxBodyBytes;
    QByteArray m_buffer;
    Request m_request;
    bool m_headDone = false;
    qsizetype m_bodyLength = 0;
    State m_state = State::Incomplete;
    int m_errorStatus = 0;
    QString m_errorText;
};

} // namespace devserver
