#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

namespace platform {

// The Alipay payment kit, as far as the desktop can play it: payOrder() posts the signed order
// string (form field "orderString", with the application's scheme as "scheme") to the pay
// gateway set with setGateway(), asynchronously, and hands the gateway's JSON object to the
// callback on the main thread. A gateway that is down, a time-out (10 s) or an answer that is
// not an object gives {"resultStatus": "6002", "memo": "网络连接出错"}.
class AlipaySDK {
public:
    using Callback = std::function<void(const QVariantMap &resultDic)>;
    static void setGateway(const QString &url);
    static QString gateway();
    static void payOrder(const QString &orderString, const QString &scheme, Callback callback);
};

} // namespace platform
