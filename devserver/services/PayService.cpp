/*
 * Keeps demo orders in memory and acts both as the merchant that signs them and as the gateways
 * that take payment. An order handler stores an unpaid order and answers its signed fields. The
 * pay handler rebuilds that signature, finds the order by prepay id and marks it paid, which feeds
 * the donation count or the points ledger behind the statement and user level. The Alipay path
 * stands apart: it checks an RSA signature against a key registered beforehand and touches no
 * order. The stateful handlers share one PayState; its mutex guards the orders, counters and key,
 * while the ledger locks itself.
 */
#include "devserver/services/PayService.h"
#include "devserver/services/PointsLedger.h"
#include "devserver/services/Refusal.h"

#include "devserver/DevServer.h"
#include "devserver/Request.h"
#include "devserver/services/PayEndpoints.h"
#include "devserver/services/ServiceData.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>

#include <QUrl>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <optional>

namespace devserver {

namespace {

constexpr char kMerchantKey[] = "anlan-devserver-merchant-key-0001";
constexpr qint64 kFirstOrderTime = 1735689600000; // 2025-01-01 00:00:00 UTC

enum class Kind { Points, Book, Donation, Contest, Guidance };

struct Order {
    Kind kind = Kind::Points;
    QString userCode;
    int integral = 0;
    QString amount;
    QString noncestr;
    qint64 timestamp = 0;
    bool paid = false;
};

struct PayState {
    QMutex mutex;
    QHash<QString, Order> orders; // by prepay id
    // Also handed to the caller of install. The pointer is not replaced after construction, so the
    // user level handler reads it without taking the mutex.
    std::shared_ptr<PointsLedger> points = std::make_shared<PointsLedger>();
    // Feeds both the nonce and the prepay id, so it may only advance under the mutex or two orders
    // could share an id.
    int nextOrder = 1;
    int paidDonations = 0;
    // Empty means the next payment runs normally; a value is used up by the first payment that
    // passes the signature and order checks.
    std::optional<int> nextOutcome;
    // Empty until a merchant key is posted, and verifyRsaSha1 answers false for an empty key, so
    // Alipay orders are refused until then.
    QByteArray alipayPublicKey;
};

Reply alipay(PayState &state, const Request &r)
{
    const auto refuse = [](const QString &memo) {
        return Reply::json(QVariantMap{{"resultStatus", "4000"}, {"memo", memo}});
    };
    const auto signedOrder = PayService::readSignedOrder(ServiceData::field(r, "orderString"));
    if (!signedOrder)
        return refuse(QStringLiteral("订单格式错误"));
    const auto &[text, signature] = *signedOrder;
    QByteArray key;
    {
        // The key is copied inside this short scope so the RSA work below runs without holding up
        // the other handlers.
        QMutexLocker lock(&state.mutex);
        key = state.alipayPublicKey;
    }
    if (!PayService::verifyRsaSha1(text.toUtf8(), signature, key))
        return refuse(QStringLiteral("签名错误"));
    return Reply::json(QVariantMap{{"resultStatus", "9000"}, {"memo", ""}, {"result", text}});
}

QVariantList packages()
{
    const auto package = [](const char *code, QVariant amount, int score) {
        // The qint64 factor comes first because 365 days are 31,536,000,000 ms, more than a 32-bit
        // int holds.
        return QVariantMap{{"integralCode", code}, {"amount", amount}, {"startTime", kFirstOrderTime},
                           {"endTime", kFirstOrderTime + qint64(365) * 24 * 3600 * 1000}, {"integralScore", score}};
    };
    return {package("I001", 10, 100), package("I002", 9.9, 99), package("I003", 50, 520),
            package("I004", 100, 1100)};
}

QVariantList levels()
{
    const auto level = [](int n, const QString &name, int discount, int need) {
        return QVariantMap{{"VIPLEVEL", n}, {"LEVELNAME", name}, {"DISCOUNT", discount}, {"NEEDMENOY", need}};
    };
    return {level(1, QStringLiteral("普通会员"), 100, 0), level(2, QStringLiteral("银卡会员"), 95, 100),
            level(3, QStringLiteral("金卡会员"), 90, 500), level(4, QStringLiteral("钻石会员"), 80, 2000)};
}

bool isNumber(const QString &text)
{
    // Text that does not parse as a whole leaves ok false, and zero or less fails the comparison:
    // "9.9" passes, "" and "0" do not.
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && v > 0;
}

// A book order's body is JSON text holding an object.
bool isBookBody(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).isObject(); }

// Checks the request before taking the lock, so a refused one uses up no order number. Only a
// donation may come without a user.
Reply order(PayState &state, Kind kind, const Request &r)
{
    const QString userCode = ServiceData::field(r, "userCode");
    const QString amount = ServiceData::field(r, kind == Kind::Points ? "orderRealAmount" : "totalFee");
    if (kind != Kind::Donation && userCode.isEmpty())
        return refusal(QStringLiteral("缺少用户"));
    if (!isNumber(amount))
        return refusal(QStringLiteral("金额不正确"));
    if (kind == Kind::Book && !isBookBody(ServiceData::field(r, "bodys")))
        return refusal(QStringLiteral("订单内容不正确"));
    QMutexLocker lock(&state.mutex);
    Order o;
    o.kind = kind;
    o.userCode = userCode;
    o.amount = amount;
    // Missing or non-numeric text becomes 0. Only a Points order uses the value, when pay credits
    // it.
    o.integral = ServiceData::field(r, "orderIntegral").toInt();
    // Must run before the increment two lines below, so nonce and prepay id come from the same
    // number: order 1 gets "n00007919" and "wx0000000001".
    o.noncestr = QStringLiteral("n%1").arg(state.nextOrder * 7919, 8, 10, QLatin1Char('0'));
    o.timestamp = QDateTime::currentSecsSinceEpoch();
    const QString prepayId = QStringLiteral("wx%1").arg(state.nextOrder++, 10, 10, QLatin1Char('0'));
    state.orders.insert(prepayId, o);
    QVariantMap fields{{"partnerid", PayEndpoints::kPartnerId}, {"prepayid", prepayId},
                       {"noncestr", o.noncestr}, {"timestamp", QString::number(o.timestamp)},
                       {"package", "Sign=WXPay"}};
    // Signed while the map holds just the five fields that pay rebuilds; adding "appid" or "sign"
    // earlier would make every payment fail its check.
    const QString signature = PayService::sign(fields);
    // Replaces the text with a number for the reply. Its decimal digits are unchanged, so the
    // signature still matches when the client posts them back.
    fields.insert("timestamp", o.timestamp);
    fields.insert("sign", signature);
    fields.insert("appid", PayEndpoints::kAppId);
    return Reply::json(fields);
}

Reply pay(PayState &state, const Request &r)
{
    QVariantMap fields;
    for (const char *name : {"partnerid", "prepayid", "noncestr", "timestamp", "package"})
        fields.insert(name, ServiceData::field(r, name));
    QMutexLocker lock(&state.mutex);
    const auto refused = [] { return Reply::json(QVariantMap{{"ret", -1}}); };
    if (ServiceData::field(r, "sign") != PayService::sign(fields))
        return refused();
    auto it = state.orders.find(fields.value("prepayid").toString());
    // Refusing a paid order keeps a repeated request from crediting points or counting a donation
    // twice; the lock held since above makes this check and the marking below one step.
    if (it == state.orders.end() || it->paid)
        return refused();
    // Reached only by a valid, unpaid order, so a refused request leaves the planned outcome
    // waiting. A non-zero outcome leaves the order unpaid and open to another try; 0 goes on to
    // the normal payment.
    if (state.nextOutcome) {
        const int ret = *state.nextOutcome;
        state.nextOutcome.reset();
        if (ret != 0)
            return Reply::json(QVariantMap{{"ret", ret}});
    }
    it->paid = true;
    if (it->kind == Kind::Donation)
        ++state.paidDonations;
    if (it->kind == Kind::Points) {
        // Takes the ledger's mutex while the state's is held. The ledger never calls back here, so
        // the two are locked in one order and cannot deadlock.
        state.points->add(it->userCode, it->integral, QVariantMap{
            {"INTEGRALDETAILTYPE", 1}, {"ARTICLENAME", ""}, {"COLUMNNAME", QStringLiteral("积分充值")},
            {"REALINTEGRAL", it->integral}, {"TOTALINTEGRAL", it->integral}, {"DISCOUNT", 100},
            {"INTEGRALDETAILCREATETIME", QDateTime::currentMSecsSinceEpoch()}});
    }
    return Reply::json(QVariantMap{{"ret", 0}});
}

Reply statement(PayState &state, const Request &r)
{
    QMutexLocker lock(&state.mutex);
    QVariantList rows;
    const QVariantList history = state.points->history(ServiceData::field(r, "userCode"));
    // The ledger appends new rows at the end, so walking backwards puts the newest first.
    for (auto it = history.crbegin(); it != history.crend(); ++it)
        rows.append(*it);
    // A missing or unreadable number reads as 0 and is raised to 1, so a request without
    // "pageSize" gets one row per page.
    const int size = qMax(1, ServiceData::field(r, "pageSize").toInt());
    const int number = qMax(1, ServiceData::field(r, "pageNumber").toInt());
    // Page 3 of size 10 starts at row 20. The qint64 keeps the product from overflowing, and a
    // page past the end gives no rows while "total" stays the full count.
    return Reply::json(QVariantMap{{"rows", rows.mid(qint64(number - 1) * size, size)}, {"total", rows.size()}});
}

QByteArray payPage(const QString &title, const QString &text)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body><h1>%1</h1><p>%2</p></body></html>")
        .arg(title, text)
        .toUtf8();
}

} // namespace

QString PayService::sign(const QVariantMap &fields)
{
    QStringList parts;
    // An empty value still adds "name=", so signer and checker must pass exactly the same set of
    // fields.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) // QVariantMap iterates sorted by name
        parts << it.key() + QLatin1Char('=') + it.value().toString();
    // Added after the loop because the key belongs last; inside the map "key" would sort ahead of
    // "noncestr".
    parts << QStringLiteral("key=") + QLatin1String(kMerchantKey);
    return QString::fromLatin1(QCryptographicHash::hash(parts.join(QLatin1Char('&')).toUtf8(),
                                                        QCryptographicHash::Md5).toHex().toUpper());
}

std::optional<std::pair<QString, QByteArray>> PayService::readSignedOrder(const QString &order)
{
    static const QString head = QStringLiteral("&sign=\"");
    static const QString tail = QStringLiteral("\"&sign_type=\"RSA\"");
    const qsizetype at = order.lastIndexOf(head);
    // The last test catches a head and tail that share one quote, as in &sign="&sign_type="RSA",
    // where the length taken below would be negative.
    if (at < 0 || !order.endsWith(tail) || at + head.size() > order.size() - tail.size())
        return std::nullopt;
    const qsizetype start = at + head.size();
    const QByteArray escaped = order.mid(start, order.size() - tail.size() - start).toLatin1();
    // Percent escapes are undone first, since they can hide the "+", "/" and "=" of the Base64
    // text.
    return std::pair{order.left(at), QByteArray::fromBase64(QByteArray::fromPercentEncoding(escaped))};
}

bool PayService::verifyRsaSha1(const QByteArray &text, const QByteArray &signature, const QByteArray &publicKeyPem)
{
    if (publicKeyPem.isEmpty() || signature.isEmpty())
        return false;
    // The BIO reads the PEM bytes in place, so publicKeyPem must outlive it. The unique_ptrs free
    // the OpenSSL objects on every return path.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(publicKeyPem.constData(), int(publicKeyPem.size())), BIO_free);
    if (!bio)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr),
                                                           EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1)
        return false;
    // OpenSSL answers 1 for a match, 0 for a mismatch and possibly a negative value on error, so
    // the result is compared with 1 and not used as a truth value.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()), size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(text.constData()), size_t(text.size())) == 1;
}

// The handlers capture the shared state by value, which keeps it alive after this returns. Each
// call starts with new, empty state and its own ledger.
std::shared_ptr<PointsLedger> PayService::install(DevServer &server)
{
    using namespace PayEndpoints;
    auto state = std::make_shared<PayState>();
    server.setBuiltin(kPackagesRole, "GET", kPackages, [](const Request &) { return Reply::json(packages()); });
    server.setBuiltin(kLevelsRole, "GET", kLevels, [](const Request &) { return Reply::json(levels()); });
    server.setBuiltin(kUserLevelRole, "GET", kUserLevel, [state](const Request &r) {
        const int score = state->points->balance(ServiceData::field(r, "userCode"));
        // A score of 99 gives level 1, 100 gives level 2 and 500 gives level 3.
        return Reply::json(QVariantMap{{"userScore", score}, {"vipLevel", score >= 500 ? 3 : score >= 100 ? 2 : 1}});
    });
    server.setBuiltin(kStatementRole, "GET", kStatement, [state](const Request &r) { return statement(*state, r); });
    server.setBuiltin(kPointsOrderRole, "POST", kPointsOrder, [state](const Request &r) { return order(*state, Kind::Points, r); });
    server.setBuiltin(kBookOrderRole, "POST", kBookOrder, [state](const Request &r) { return order(*state, Kind::Book, r); });
    server.setBuiltin(kDonationOrderRole, "POST", kDonationOrder, [state](const Request &r) { return order(*state, Kind::Donation, r); });
    server.setBuiltin(kContestOrderRole, "POST", kContestOrder, [state](const Request &r) { return order(*state, Kind::Contest, r); });
    server.setBuiltin(kGuidanceOrderRole, "POST", kGuidanceOrder, [state](const Request &r) { return order(*state, Kind::Guidance, r); });
    server.setBuiltin(kDonationCountRole, "GET", kDonationCount, [state](const Request &) {
        QMutexLocker lock(&state->mutex);
        return Reply::raw(QByteArray::number(state->paidDonations), "text/plain;charset=UTF-8");
    });
    server.setBuiltin(kRechargePageRole, "GET", kRechargePage, [](const Request &) {
        return Reply::raw(payPage(QStringLiteral("积分充值"), QStringLiteral("请在手机上安装微信后充值积分。")), "text/html;charset=UTF-8");
    });
    server.setBuiltin(kGatewayRole, "POST", kGatewayPay, [state](const Request &r) { return pay(*state, r); });
    server.setBuiltin(kAlipayRole, "POST", kAlipayPay, [state](const Request &r) { return alipay(*state, r); });
    server.setBuiltin(kAlipayRole, "POST", kAlipayMerchantKey, [state](const Request &r) {
        QMutexLocker lock(&state->mutex);
        // Replaces the earlier key; posting an empty one answers 0 and makes Alipay refuse orders
        // again.
        state->alipayPublicKey = ServiceData::field(r, "publicKey").toUtf8();
        return Reply::json(QVariantMap{{"result", state->alipayPublicKey.isEmpty() ? 0 : 1}});
    });
    server.setBuiltin(kGatewayRole, "POST", kGatewayNextOutcome, [state](const Request &r) {
        QMutexLocker lock(&state->mutex);
        state->nextOutcome = ServiceData::field(r, "ret").toInt();
        return Reply::json(QVariantMap{{"result", 1}});
    });
    return state->points;
}

} // namespace devserver
