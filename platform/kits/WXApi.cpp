#include "platform/kits/WXApi.h"

#include "platform/app/SharedInstance.h"

#include <QMutex>
#include <QMutexLocker>
#include <QUrlQuery>

#include <mutex>

namespace platform {

namespace {
QMutex mutex;
struct Registration {
    QString appId;
    QString description;
};
// Read and written under mutex.
Registration &registration()
{
    static SharedInstance<Registration> instance;
    return instance.get();
}
} // namespace

bool WXApi::registerApp(const QString &appId, const QString &description)
{
    QMutexLocker lock(&mutex);
    if (appId.isEmpty())
        return false;
    registration() = {appId, description};
    return true;
}

QString WXApi::registeredAppId()
{
    QMutexLocker lock(&mutex);
    return registration().appId;
}

QString WXApi::registeredDescription()
{
    QMutexLocker lock(&mutex);
    return registration().description;
}

bool WXApi::isWXAppInstalled() { return false; }

bool WXApi::sendReq(const PayReq &) { return isWXAppInstalled(); }

bool WXApi::handleOpenURL(const QUrl &url, WXApiDelegate *delegate)
{
    const QString appId = registeredAppId();
    if (appId.isEmpty() || url.scheme().compare(appId, Qt::CaseInsensitive) != 0)
        return false;
    if (url.host() != QLatin1String("pay"))
        return false;
    const QUrlQuery query(url);
    bool ok = false;
    const int code = query.queryItemValue(QStringLiteral("ret")).toInt(&ok);
    BaseResp resp;
    resp.type = BaseResp::kPayResp;
    resp.errCode = ok ? code : -1;
    resp.returnKey = query.queryItemValue(QStringLiteral("returnKey"));
    if (delegate)
        delegate->onResp(resp);
    return true;
}

void WXApi::reset()
{
    QMutexLocker lock(&mutex);
    registration() = Registration();
}

} // namespace platform
