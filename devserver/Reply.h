#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

namespace devserver {

class HeldReply;
struct Request;

// What the devserver does with one request: answer (status, headers, a body in memory or
// a file from disk, sent whole, chunked, throttled or cut short), close the connection
// without answering, or never answer at all; optionally after a delay.
//
//   Reply::json(QVariantMap{{"result", 1}})           200, application/json, {"result":1}
//   Reply::json(42)                                   a bare number at the top level: 42
//   Reply::json("text")                               a bare JSON text: "text"
//   Reply::json(QVariantList{1, 2}, 500)              [1,2] with status 500
//   Reply::raw("<html/>", "text/html")                any body, any content type
//   Reply::file("/tmp/a.mp3", "audio/mpeg")           the file's bytes, read from disk as they
//                                                     are sent; "Accept-Ranges: bytes"; a
//                                                     GET with "Range: bytes=A-B" (also "A-",
//                                                     "-N") is answered 206 with
//                                                     "Content-Range: bytes A-B/SIZE", a range
//                                                     starting past the end 416 with
//                                                     "Content-Range: bytes */SIZE"; several
//                                                     ranges or a malformed header get the whole
//                                                     file (200). A missing file answers 404.
//   ....withHeader("ETag", "\"v1\"")                  any further header, in the order added
//   ....withChunkedBody()                             "Transfer-Encoding: chunked" instead of
//                                                     Content-Length
//   ....withThrottle(50000)                           the body at about 50000 bytes a second
//                                                     (a slice every 100 ms)
//   ....withDropAfter(1000)                           the head and the first 1000 body bytes,
//                                                     then the connection is closed
//   ....withPauseAfter(1000, go)                      the head and the first 1000 body bytes,
//                                                     then nothing more until *go is true
//                                                     (looked at every 100 ms), for a test
//                                                     that needs a download still running; a
//                                                     pause past the idle time-out (30 s) is
//                                                     closed as an idle connection is
//   Reply::json(...).withDelay(300)                   answers 300 ms after the request came
//   Reply::drop()                                     closes the connection, no answer
//   Reply::never()                                    keeps the connection open, no answer
//                                                     (until the client gives up, the idle
//                                                     time-out closes it or the server stops)
//   Reply::held(25000, fallback, hold)                answered later (a long poll): hold is
//                                                     called on the server thread with the
//                                                     HeldReply to answer through, from any
//                                                     thread; after 25 s without an answer
//                                                     the fallback is sent
//
// Every reply answers a HEAD request with the head the GET would have (its Content-Length
// or Content-Range included) and no body; routes given for GET also serve HEAD. Every
// answer closes the connection after it ("Connection: close").
struct Reply {
    enum class Kind { Answer, Drop, Never, Held };

    // The content type of JSON replies. It carries a charset parameter, as the operator's
    // servers send it; clients must compare the media type only.
    static constexpr const char *kJsonContentType = "application/json;charset=UTF-8";

    Kind kind = Kind::Answer;
    int status = 200;
    QByteArray contentType = kJsonContentType;
    QByteArray body;
    int delayMs = 0; // waited on the server thread's event loop, not by blocking it

    QList<QPair<QByteArray, QByteArray>> headers; // further headers, in order
    QString filePath;           // when set, the body is this file's content (see file())
    bool chunked = false;       // Transfer-Encoding: chunked
    qint64 bytesPerSecond = 0;  // 0: as fast as the client reads
    qint64 dropAfterBytes = -1; // < 0: the whole body
    qint64 pauseAfterBytes = -1; // < 0: no pause
    std::shared_ptr<const std::atomic<bool>> resume; // the pause ends once this is true
    // Kind::Held: given the HeldReply once the request is held; the fallback is sent when
    // nothing was answered within holdMs.
    std::function<void(const HeldReply &)> hold;
    int holdMs = 0;
    std::shared_ptr<Reply> fallback;

    // Any JSON value at the top level, including a bare number, text, bool or null
    // (QVariant::fromValue(nullptr) or an invalid QVariant); maps and lists nest.
    static Reply json(const QVariant &value, int status = 200);
    static Reply raw(const QByteArray &body, const QByteArray &contentType, int status = 200);
    static Reply file(const QString &path, const QByteArray &contentType = "application/octet-stream");
    static Reply drop();
    static Reply never();
    static Reply held(int ms, const Reply &fallback, std::function<void(const HeldReply &)> hold);

    Reply withDelay(int ms) const;
    Reply withStatus(int code) const;
    Reply withHeader(const QByteArray &name, const QByteArray &value) const;
    Reply withChunkedBody() const;
    Reply withThrottle(qint64 bytesPerSecond) const;
    Reply withDropAfter(qint64 bytes) const;
    Reply withPauseAfter(qint64 bytes, std::shared_ptr<const std::atomic<bool>> go) const;

    // Compact JSON text of any value, a bare scalar included (which QJsonDocument alone
    // cannot write).
    static QByteArray jsonBody(const QVariant &value);
};

// A reply computed in C++ from the request, for endpoints with state. Runs on the
// devserver's thread: guard anything it shares with the test's thread.
using Handler = std::function<Reply(const Request &)>;

} // namespace devserver
