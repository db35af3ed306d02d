#pragma once

#include <QString>
#include <QVariant>

// Hands a server-signed order reply to WeChat's client kit as a pay request. Keeps no state
// per order; the result comes back to the application delegate, not to the caller.
class WeixinPay {
public:
    static WeixinPay *shareWeixinPay();
    static bool isInstallWeixin();
    // Builds and sends the pay request, writes one log line ("appid=...\npartid=...") after
    // sending, and always answers "".
    QString jumpToBizPay(const QVariant &reply);
};
