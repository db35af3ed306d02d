/*
 * Passes an order reply to the WeChat client as a payment: the reply is parsed, turned into a
 * request, sent and then logged.
 */
#include "payment/WeixinPay.h"

#include "payment/WeChatPayOrderReply.h"
#include "platform/app/SharedInstance.h"
#include "platform/kits/WXApi.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcPay, "anlan.pay", QtInfoMsg)
}

WeixinPay *WeixinPay::shareWeixinPay()
{
    static platform::SharedInstance<WeixinPay> instance;
    return &instance.get();
}

bool WeixinPay::isInstallWeixin() { return platform::WXApi::isWXAppInstalled(); }

QString WeixinPay::jumpToBizPay(const QVariant &reply)
{
    const WeChatPayOrderReply order = WeChatPayOrderReply::fromReply(reply);
    const platform::PayReq req = order.payReq();
    platform::WXApi::sendReq(req);
    // The arg calls fill the lowest free places in turn: four strings take %1 to %4, the number
    // %5, the last pair %6 and %7. noquote keeps the line breaks from being printed as escapes.
    qCInfo(lcPay).noquote() << QStringLiteral("appid=%1\npartid=%2\nprepayid=%3\nnoncestr=%4\ntimestamp=%5\npackage=%6\nsign=%7")
                                   .arg(order.appid, req.partnerId, req.prepayId, req.nonceStr)
                                   .arg(req.timeStamp)
                                   .arg(req.package, req.sign);
    return QString(QLatin1String(""));
}
