#pragma once

#include <QString>
#include <QUrl>

namespace platform {

// A response from the WeChat client. type tells the kind; a payment response is kPayResp.
struct BaseResp {
    static constexpr int kPayResp = 5;
    int type = 0;
    int errCode = 0; // 0 success, -1 error, -2 cancelled by the user
    QString errStr;
    QString returnKey;
};

// A payment request built from a server-signed order.
struct PayReq {
    QString partnerId, prepayId, nonceStr, package, sign;
    quint32 timeStamp = 0;
};

class WXApiDelegate {
public:
    virtual ~WXApiDelegate() = default;
    virtual void onResp(const BaseResp &resp) = 0;
};

// WeChat's client kit, as far as the desktop can play it: there is no WeChat client here,
// so it is never installed and a request cannot be sent; the hand-back of an open URL
// ("<appid>://pay/?ret=CODE") still reaches the delegate as a payment response.
class WXApi {
public:
    static bool registerApp(const QString &appId, const QString &description);
    static QString registeredAppId();
    static QString registeredDescription();
    static bool isWXAppInstalled();
    static bool sendReq(const PayReq &request);
    // True when the URL belongs to the registered app and was handed to the delegate.
    static bool handleOpenURL(const QUrl &url, WXApiDelegate *delegate);
    static void reset();
};

} // namespace platform
