#pragma once

#include <QByteArray>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

class QHttpMultiPart;

// A small blocking-looking client for the devserver tests: sends with a
// QNetworkAccessManager (no proxy) and runs the event loop until the reply finishes.
struct HttpResult {
    bool finished = false; // false when the wait limit passed first
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0; // 0 when no HTTP status came
    QByteArray contentType;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    qint64 elapsedMs = 0;
};

class HttpClient {
public:
    HttpClient();

    // transferTimeoutMs > 0 makes the client give up after that long without data.
    HttpResult get(const QUrl &url, int transferTimeoutMs = 0);
    HttpResult post(const QUrl &url, const QByteArray &body,
                    const QByteArray &contentType = "application/x-www-form-urlencoded");
    HttpResult postMultipart(const QUrl &url, QHttpMultiPart *multiPart);
    // Any method without a body, with further request headers.
    HttpResult send(const QByteArray &method, const QUrl &url,
                    const QList<QPair<QByteArray, QByteArray>> &headers);

    // Sends without waiting; finish() waits for a reply started this way.
    QNetworkReply *start(const QByteArray &method, const QUrl &url, const QByteArray &body = {},
                         int transferTimeoutMs = 0);
    static HttpResult finish(QNetworkReply *reply);

    QNetworkAccessManager &manager() { return m_manager; }

private:
    QNetworkAccessManager m_manager;
};
