#pragma once

#include <QByteArray>
#include <QVariant>

#include <functional>

namespace devserver {

struct Request;

// What the devserver does with one request: answer (status, content type, body), close
// the connection without answering, or never answer at all; optionally after a delay.
//
//   Reply::json(QVariantMap{{"result", 1}})           200, application/json, {"result":1}
//   Reply::json(42)                                   a bare number at the top level: 42
//   Reply::json("text")                               a bare JSON text: "text"
//   Reply::json(QVariantList{1, 2}, 500)              [1,2] with status 500
//   Reply::raw("<html/>", "text/html")                any body, any content type
//   Reply::json(...).withDelay(300)                   answers 300 ms after the request came
//   Reply::drop()                                     closes the connection, no answer
//   Reply::never()                                    keeps the connection open, no answer
//                                                     (until the client gives up or the
//                                                     server stops)
struct Reply {
    enum class Kind { Answer, Drop, Never };

    // The content type of JSON replies. It carries a charset parameter, as the operator's
    // servers send it; clients must compare the media type only.
    static constexpr const char *kJsonContentType = "application/json;charset=UTF-8";

    Kind kind = Kind::Answer;
    int status = 200;
    QByteArray contentType = kJsonContentType;
    QByteArray body;
    int delayMs = 0; // waited on the server thread's event loop, not by blocking it

    // Any JSON value at the top level, including a bare number, text, bool or null
    // (QVariant::fromValue(nullptr) or an invalid QVariant); maps and lists nest.
    static Reply json(const QVariant &value, int status = 200);
    static Reply raw(const QByteArray &body, const QByteArray &contentType, int status = 200);
    static Reply drop();
    static Reply never();

    Reply withDelay(int ms) const;
    Reply withStatus(int code) const;

    // Compact JSON text of any value, a bare scalar included (which QJsonDocument alone
    // cannot write).
    static QByteArray jsonBody(const QVariant &value);
};

// A reply computed in C++ from the request, for endpoints with state. Runs on the
// devserver's thread: guard anything it shares with the test's thread.
using Handler = std::function<Reply(const Request &)>;

} // namespace devserver
