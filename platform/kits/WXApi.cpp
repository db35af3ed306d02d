/*
 * Keeps one process-wide registration record and plays a payment round trip on it. sendReq() posts
 * the order to the gateway, the reply's finished handler turns the answer into a return URL for
 * the stored handler, and handleOpenURL() parses such a URL back into a BaseResp. The record is
 * touched under registrationMutex, which is released before a request is posted or a handler runs,
 * so a handler may call back into WXApi.
 */
#include "platform/kits/WXApi.h"

#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstance.h"
#include "platform/kits/KitTimeout.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

#include <atomic>
#include <mutex>

namespace platform {

namespace {
// Not recursive: a method holding it must not call another one that locks, such as
// registeredAppId() or payGateway().
QMutex registrationMutex;

// Kept outside the record so that numbering goes on when reset() replaces the record.
std::atomic<quint64> registrations{0};

struct Registration {
    QString appId;
    QString description;
    std::optional<bool> installed;
    QString gateway;
    std::function<void(const QUrl &)> openURL;
    // Which registration this is: the answer to a request sent under an earlier one (before a
    // reset) is handed to no one, not to the open-URL handler of whoever registered since.
    quint64 serial = ++registrations;
};
// Read and written under registrationMutex.
Registration &registration()
{
    static SharedInstance<Registration> instance;
    return instance.get();
}
} // namespace

bool WXApi::registerApp(const QString &appId, const QString &description)
{
    QMutexLocker lock(&registrationMutex);
    // Refused before anything is stored, so an earlier registration stays in force.
    if (appId.isEmpty())
        return false;
    registration().appId = appId;
    registration().description = description;
    return true;
}

QString WXApi::registeredAppId()
{
    QMutexLocker lock(&registrationMutex);
    return registration().appId;
}

QString WXApi::registeredDescription()
{
    QMutexLocker lock(&registrationMutex);
    return registration().description;
}

bool WXApi::isWXAppInstalled()
{
    {
        QMutexLocker lock(&registrationMutex);
        // Asks whether a value was set, not whether it is true: setInstalled(false) answers false
        // here, while std::nullopt falls through to the environment.
        if (registration().installed)
            return *registration().installed;
    }
    const QByteArray env = qgetenv("ANLAN_WECHAT");
    if (env == "installed")
        return true;
    if (env == "missing")
        return false;
    QFile file(ApplicationHome::path() + QStringLiteral("/config.json"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Broken JSON, a missing key or a value that is not a bool all end as false.
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("wechatInstalled")).toBool(false);
}

void WXApi::setInstalled(std::optional<bool> installed)
{
    QMutexLocker lock(&registrationMutex);
    registration().installed = installed;
}

void WXApi::setPayGateway(const QString &url)
{
    QMutexLocker lock(&registrationMutex);
    registration().gateway = url;
}

QString WXApi::payGateway()
{
    QMutexLocker lock(&registrationMutex);
    return registration().gateway;
}

void WXApi::setOpenURLHandler(std::function<void(const QUrl &)> handler)
{
    QMutexLocker lock(&registrationMutex);
    registration().openURL = std::move(handler);
}

bool WXApi::sendReq(const PayReq &request)
{
    const QString appId = registeredAppId();
    if (appId.isEmpty() || !isWXAppInstalled())
        return false;
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager;
        manager->setProxy(QNetworkProxy::NoProxy);
    }
    QUrlQuery form;
    const auto add = [&form](const char *name, const QString &value) {
        // Encoded here because QUrlQuery leaves "+" alone and a form decoder would read it as a
        // space: "a+b" goes out as "a%2Bb".
        form.addQueryItem(QLatin1String(name), QString::fromUtf8(QUrl::toPercentEncoding(value)));
    };
    add("partnerid", request.partnerId);
    add("prepayid", request.prepayId);
    add("noncestr", request.nonceStr);
    add("timestamp", QString::number(request.timeStamp));
    add("package", request.package);
    add("sign", request.sign);
    QNetworkRequest post{QUrl(payGateway())};
    post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    post.setTransferTimeout(kKitTimeoutMs);
    quint64 serial = 0;
    {
        QMutexLocker lock(&registrationMutex);
        // Compared again when the answer arrives; a reset() in between gives the record another
        // serial, and the handler then stays empty.
        serial = registration().serial;
    }
    QNetworkReply *reply = manager->post(post, form.toString(QUrl::FullyEncoded).toUtf8());
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, appId, serial] {
        reply->deleteLater();
        // Stays -1 on a network error or time-out, and when "ret" is missing or is not a number;
        // the string "0" counts as -1 too.
        int code = -1;
        if (reply->error() == QNetworkReply::NoError) {
            const QJsonValue ret = QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("ret"));
            if (ret.isDouble())
                code = ret.toInt(-1);
        }
        std::function<void(const QUrl &)> handler;
        {
            QMutexLocker lock(&registrationMutex);
            if (registration().serial == serial)
                handler = registration().openURL;
        }
        if (handler)
            handler(QUrl(QStringLiteral("%1://pay/?ret=%2").arg(appId).arg(code)));
    });
    // True means the request was posted, not that the payment succeeded.
    return true;
}

bool WXApi::handleOpenURL(const QUrl &url, WXApiDelegate *delegate)
{
    const QString appId = registeredAppId();
    // QUrl lower-cases the scheme, so an app id with capitals would fail an exact comparison.
    if (appId.isEmpty() || url.scheme().compare(appId, Qt::CaseInsensitive) != 0)
        return false;
    if (url.host() != QLatin1String("pay"))
        return false;
    const QUrlQuery query(url);
    bool ok = false;
    const int code = query.queryItemValue(QStringLiteral("ret")).toInt(&ok);
    BaseResp resp;
    resp.type = BaseResp::kPayResp;
    // toInt() yields 0 on failure, which would read as success; "ret=abc" therefore becomes -1.
    resp.errCode = ok ? code : -1;
    resp.returnKey = query.queryItemValue(QStringLiteral("returnKey"));
    if (delegate)
        delegate->onResp(resp);
    return true;
}

void WXApi::reset()
{
    QMutexLocker lock(&registrationMutex);
    // Clears the gateway, the installed override and the handler as well, and the new record draws
    // a fresh serial.
    registration() = Registration();
}

} // namespace platform
