/*
 * Sends requests through one QNetworkAccessManager and turns each reply into a plain HttpResult.
 * The blocking calls build a request and pass the reply to finish(), which runs the event loop,
 * copies the result and deletes the reply. A reply from start() belongs to the caller until it is
 * handed to finish(), once.
 */
#include "HttpClient.h"

#include "support/Wait.h"

#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QNetworkProxy>
#include <QNetworkRequest>

// Proxy settings of the machine must not redirect requests meant for the local server.
HttpClient::HttpClient() { m_manager.setProxy(QNetworkProxy::NoProxy); }

QNetworkReply *HttpClient::start(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                 int transferTimeoutMs)
{
    QNetworkRequest request(url);
    if (transferTimeoutMs > 0)
        request.setTransferTimeout(transferTimeoutMs);
    // Only a POST carries the body; with other methods it is ignored.
    if (method == "POST") {
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        return m_manager.post(request, body);
    }
    return m_manager.sendCustomRequest(request, method);
}

HttpResult HttpClient::finish(QNetworkReply *reply)
{
    QElapsedTimer timer;
    timer.start();
    HttpResult result;
    // When the limit passes first, finished stays false and the other fields hold what had arrived
    // by then.
    result.finished = testsupport::waitFor([reply] { return reply->isFinished(); });
    result.elapsedMs = timer.elapsed();
    result.error = reply->error();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    for (const auto &header : reply->rawHeaderPairs())
        result.headers.insert(header.first.toLower(), header.second);
    // An aborted reply is already closed, and reading from it would only give a warning.
    if (reply->isOpen())
        result.body = reply->readAll();
    // Ends a transfer that is still running before its reply is deleted.
    reply->abort();
    delete reply;
    return result;
}

HttpResult HttpClient::get(const QUrl &url, int transferTimeoutMs)
{
    return finish(start("GET", url, {}, transferTimeoutMs));
}

HttpResult HttpClient::post(const QUrl &url, const QByteArray &body, const QByteArray &contentType)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return finish(m_manager.post(request, body));
}

HttpResult HttpClient::send(const QByteArray &method, const QUrl &url,
                            const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkRequest request(url);
    for (const auto &header : headers)
        request.setRawHeader(header.first, header.second);
    return finish(m_manager.sendCustomRequest(request, method));
}

HttpResult HttpClient::postMultipart(const QUrl &url, QHttpMultiPart *multiPart)
{
    QNetworkReply *reply = m_manager.post(QNetworkRequest(url), multiPart);
    // The parts are read while the request is being sent, so they must live as long as the reply.
    // As its child they are deleted with it in finish(), and the caller must not delete them.
    multiPart->setParent(reply);
    return finish(reply);
}
