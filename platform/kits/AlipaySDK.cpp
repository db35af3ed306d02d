/*
 * Sends a payment order to the configured gateway as a form post and turns whatever comes back
 * into one result map. The gateway address is shared state under a mutex and is read when
 * payOrder() is called, so changing it later leaves a running request alone.
 */
#include "platform/kits/AlipaySDK.h"

#include "platform/app/SharedInstance.h"
#include "platform/kits/KitTimeout.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

namespace platform {

namespace {
QMutex alipayMutex;
struct AlipayState {
    QString gateway;
};
AlipayState &alipayState()
{
    static SharedInstance<AlipayState> instance;
    return instance.get();
}
} // namespace

void AlipaySDK::setGateway(const QString &url)
{
    QMutexLocker lock(&alipayMutex);
    alipayState().gateway = url;
}

QString AlipaySDK::gateway()
{
    QMutexLocker lock(&alipayMutex);
    return alipayState().gateway;
}

void AlipaySDK::payOrder(const QString &orderString, const QString &scheme, Callback callback)
{
    // One manager serves all calls. It is created without a lock and belongs to its thread, so
    // calls must stay on one thread with an event loop.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager;
        manager->setProxy(QNetworkProxy::NoProxy);
    }
    QUrlQuery form;
    // Encoded beforehand so that the order's own separators stay inside the field: "a=1&b=2"
    // becomes "a%3D1%26b%3D2".
    form.addQueryItem(QStringLiteral("orderString"), QString::fromLatin1(QUrl::toPercentEncoding(orderString)));
    form.addQueryItem(QStringLiteral("scheme"), QString::fromLatin1(QUrl::toPercentEncoding(scheme)));
    QNetworkRequest request{QUrl(gateway())};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(kKitTimeoutMs);
    QNetworkReply *reply = manager->post(request, form.toString(QUrl::FullyEncoded).toUtf8());
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, callback] {
        reply->deleteLater();
        // The failure result stands unless a JSON object replaces it.
        QVariantMap result{{QStringLiteral("resultStatus"), QStringLiteral("6002")},
                           {QStringLiteral("memo"), QStringLiteral("网络连接出错")}};
        if (reply->error() == QNetworkReply::NoError) {
            const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
            if (doc.isObject())
                result = doc.object().toVariantMap();
        }
        if (callback)
            callback(result);
    });
}

} // namespace platform
