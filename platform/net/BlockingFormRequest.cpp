#include "platform/net/BlockingFormRequest.h"

#include "platform/net/RequestAddress.h"
#include "platform/net/SendOnce.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <cmath>

namespace platform {

namespace {

// A whole number goes out as an integer ("12", not "12.0"). Only values well inside the
// 64-bit range are converted: a cast of anything past 2^63 (or of NaN) is undefined, so
// such values keep the number's own text.
QString fieldText(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
    }
    return value.toString();
}

// A multipart form body: text fields as UTF-8, binary values as file parts.
QByteArray multipartBody(const QList<QPair<QString, QVariant>> &fields, const QByteArray &boundary)
{
    QByteArray body;
    for (const auto &[key, value] : fields) {
        body += "--" + boundary + "\r\n";
        if (value.typeId() == QMetaType::QByteArray) {
            body += "Content-Disposition: form-data; name=\"" + key.toUtf8() + "\"; filename=\"file\"\r\n";
            body += "Content-Type: application/octet-stream\r\n\r\n";
            body += value.toByteArray();
        } else {
            body += "Content-Disposition: form-data; name=\"" + key.toUtf8() + "\"\r\n\r\n";
            body += fieldText(value).toUtf8();
        }
        body += "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

QNetworkReply *send(QNetworkAccessManager &manager, QNetworkRequest request, const QString &method,
                    const QList<QPair<QString, QVariant>> &fields)
{
    if (method != QLatin1String("POST"))
        return SendOnce::send(manager, request, method.toUtf8());

    const bool hasFile = std::any_of(fields.begin(), fields.end(), [](const auto &f) {
        return f.second.typeId() == QMetaType::QByteArray;
    });
    if (!hasFile) {
        QByteArray body;
        for (const auto &[key, value] : fields) {
            if (!body.isEmpty())
                body += '&';
            body += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(fieldText(value));
        }
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("application/x-www-form-urlencoded"));
        return SendOnce::post(manager, request, body);
    }

    const QByteArray boundary = "anlan-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QString::fromLatin1("multipart/form-data; boundary=" + boundary));
    return SendOnce::post(manager, request, multipartBody(fields, boundary));
}

} // namespace

BlockingFormRequest::Result BlockingFormRequest::run(const QString &url, const QString &method,
                                                     const QList<QPair<QString, QVariant>> &fields,
                                                     int timeoutMs)
{
    Result result;
    QThread *worker = QThread::create([&] {
        QNetworkAccessManager manager;
        manager.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest request{RequestAddress::fromText(url)};
        request.setTransferTimeout(timeoutMs);
        QNetworkReply *reply = send(manager, request, method, fields);

        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        deadline.start(timeoutMs);
        if (!reply->isFinished())
            loop.exec();

        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const auto error = reply->error();
        // An HTTP answer of any status completes the request (4xx and 5xx come as content
        // and server errors, codes from 201 on); a transport error, a cut or a time-out does not.
        result.completed = status.isValid()
            && (error == QNetworkReply::NoError || error >= QNetworkReply::ContentAccessDenied)
            && error != QNetworkReply::OperationCanceledError;
        if (result.completed) {
            result.status = status.toInt();
            result.body = reply->readAll();
        }
        delete reply;
    });
    worker->start();
    worker->wait();
    delete worker;
    return result;
}

} // namespace platform
