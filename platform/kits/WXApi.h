#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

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

// WeChat's client kit, as far as the desktop can play it.
//
// Whether the WeChat client is installed comes, first found first, from setInstalled(); the
// ANLAN_WECHAT environment variable ("installed" or "missing"); "wechatInstalled": true or
// false in the home's config.json; otherwise it is missing.
//
// With the client installed, sendReq() plays the WeChat client: it posts the request's six
// fields (partnerid, prepayid, noncestr, timestamp, package, sign) to the pay gateway set
// with setPayGateway(), asynchronously, and when the gateway answers {"ret": CODE} hands
// "<appid>://pay/?ret=CODE" to the open-URL handler, as the client opening the application
// again would. A gateway that is down, a time-out (10 s) or an answer of another shape hands
// back ret -1. Without the client, or before registerApp(), sendReq() sends nothing and
// answers false. reset() forgets the registration, and the answers of requests sent before
// it with it: they reach no handler set since. handleOpenURL() turns such an address into a
// payment response for the delegate.
class WXApi {
public:
    static bool registerApp(const QString &appId, const QString &description);
    static QString registeredAppId();
    static QString registeredDescription();
    static bool isWXAppInstalled();
    static void setInstalled(std::optional<bool> installed);
    static void setPayGateway(const QString &url);
    static QString payGateway();
    // Where the kit hands the client's return address (the application's open-URL path).
    static void setOpenURLHandler(std::function<void(const QUrl &)> handler);
    static bool sendReq(const PayReq &request);
    // True when the URL belongs to the registered app and was handed to the delegate.
    static bool handleOpenURL(const QUrl &url, WXApiDelegate *delegate);
    static void reset();
};

} // namespace platform
