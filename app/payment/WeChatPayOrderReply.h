#pragma once

#include "platform/kits/WXApi.h"

#include <QString>
#include <QVariant>

// The signed payment reply every order-creation request answers with. Only these keys are
// read; nothing is tested for success and nothing is stored. A reply that is not a JSON
// object reads as one without keys.
struct WeChatPayOrderReply {
    QString appid; // for the log line only: the pay request never carries it
    QString partnerid;
    QString prepayid;
    QString noncestr;
    qint32 timestamp = 0; // from a number or numeric text; 0 when absent or not numeric
    QString package;
    QString sign;

    static WeChatPayOrderReply fromReply(const QVariant &reply);
    // The WeChat kit's pay request, filled one to one (the time stamp as unsigned 32 bits).
    platform::PayReq payReq() const;
};
