#pragma once

#include <QByteArray>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace platform {

// Sends a request at most once. Qt's HTTP layer sends a request again on its own when the
// connection closes before the answer begins; the server may already have acted on the
// first copy (an order placed, a mail sent, a charge made). Here the body, empty or not,
// goes out through a device that cannot be rewound, so Qt cannot send it again and the
// reply ends with an error instead (ContentReSendError). Requests that change something
// also ask for a connection of their own, so none is written onto a connection the server
// is about to close as idle.
class SendOnce {
public:
    SendOnce() = delete;

    static QNetworkReply *get(QNetworkAccessManager &manager, QNetworkRequest request);
    static QNetworkReply *post(QNetworkAccessManager &manager, QNetworkRequest request, const QByteArray &body);
    // Any method; a body is sent only when one is given.
    static QNetworkReply *send(QNetworkAccessManager &manager, QNetworkRequest request, const QByteArray &method,
                               const QByteArray &body = {});
};

} // namespace platform
