#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <utility>

namespace devserver {

class DevServer;
class PointsLedger;

// Orders and points on the education, store and main-site roles, and the WeChat Pay gateway
// the WeChat kit stand-in pays through (paths in PayEndpoints.h). State lives in memory.
//
//   GET  packages      a bare JSON array of {integralCode, amount, startTime, endTime, integralScore}
//   GET  user level    {"userScore": N, "vipLevel": L} for "userCode" (0 and 0 when unknown)
//   GET  levels        a bare JSON array of {VIPLEVEL, LEVELNAME, DISCOUNT, NEEDMENOY}
//   GET  statement     {"rows": [...], "total": N}: the user's history, newest first, page
//                      "pageNumber" (from 1) of "pageSize" rows; a paid recharge adds a
//                      type-1 row and raises the balance
//   POST the five order endpoints: each records an unpaid order and answers a
//        WeChatPayOrderReply {appid, partnerid, prepayid, noncestr, timestamp (number),
//        package "Sign=WXPay", sign}; an order without "userCode" (a donation aside) or
//        whose amount is not a positive number answers {"result": 0, "errMsg": ...} and
//        records nothing; so does a book order whose "bodys" is not JSON text of an object
//   GET  donation paid count   the number of paid donations as a plain-number text body
//   GET  recharge page   a small HTML page (the store home is the store's demo page)
//   POST gateway pay   partnerid prepayid noncestr timestamp package sign
//        {"ret": 0} paid; {"ret": -1} for a bad signature, an unknown or already paid order;
//        {"ret": -2} when a test asked for a cancel (the order stays unpaid)
//   POST gateway next outcome   ret: the outcome of the next payment only
//   POST Alipay merchant key    publicKey (PEM): the key Alipay orders are verified with
//   POST Alipay pay   orderString: TEXT&sign="ESCAPED_BASE64"&sign_type="RSA"; the RSA-SHA1
//        signature over TEXT verified with the merchant key: {"resultStatus": "9000",
//        "memo": "", "result": TEXT}; anything else {"resultStatus": "4000", "memo": ...}
class PayService {
public:
    // Answers the points ledger it keeps, for the other services that spend points.
    static std::shared_ptr<PointsLedger> install(DevServer &server);

    // The gateway's signature over a pay request's fields: MD5 of the fields sorted by name
    // as "k=v&...&key=MERCHANT_KEY", upper-case hexadecimal.
    static QString sign(const QVariantMap &fields);
    // An Alipay order string split into the signed text and the signature's raw bytes;
    // nothing when it does not end in &sign="..."&sign_type="RSA".
    static std::optional<std::pair<QString, QByteArray>> readSignedOrder(const QString &orderString);
    // Whether signature (raw bytes) is the RSA-SHA1 signature of text under the PEM public key.
    static bool verifyRsaSha1(const QByteArray &text, const QByteArray &signature, const QByteArray &publicKeyPem);
};

} // namespace devserver
