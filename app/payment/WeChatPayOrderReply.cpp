/*
 * Turns an order reply into a WeChat pay request in two steps: fromReply picks the fields out of
 * the map, and payReq copies them into the kit's type.
 */
#include "payment/WeChatPayOrderReply.h"

#include "model/JsonValue.h"

#include <QVariantMap>

WeChatPayOrderReply WeChatPayOrderReply::fromReply(const QVariant &reply)
{
    // Any other type becomes an empty map, so the lookups below need no check of their own.
    const QVariantMap map = reply.typeId() == QMetaType::QVariantMap ? reply.toMap() : QVariantMap();
    WeChatPayOrderReply r;
    r.appid = JsonValue::text(map.value(QStringLiteral("appid")));
    r.partnerid = JsonValue::text(map.value(QStringLiteral("partnerid")));
    r.prepayid = JsonValue::text(map.value(QStringLiteral("prepayid")));
    r.noncestr = JsonValue::text(map.value(QStringLiteral("noncestr")));
    r.timestamp = qint32(JsonValue::intValue(map.value(QStringLiteral("timestamp"))));
    r.package = JsonValue::text(map.value(QStringLiteral("package")));
    r.sign = JsonValue::text(map.value(QStringLiteral("sign")));
    return r;
}

platform::PayReq WeChatPayOrderReply::payReq() const
{
    platform::PayReq req;
    req.partnerId = partnerid;
    req.prepayId = prepayid;
    req.nonceStr = noncestr;
    // Undoes the signed storage: 3000000000 is held as -1294967296 and becomes 3000000000 again
    // here.
    req.timeStamp = quint32(timestamp);
    req.package = package;
    req.sign = sign;
    return req;
}
