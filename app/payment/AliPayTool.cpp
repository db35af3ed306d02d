/*
 * Turns a product into an Alipay order string, signs it and passes it to the kit.
 * payWithProductModel calls orderString, which fills an Order, signs its text with the key from
 * privateKey and appends the signature; a null string from signing ends the payment before the kit
 * is reached. The key set at run time is shared state, read and written under one mutex.
 */
#include "payment/AliPayTool.h"

#include "payment/Order.h"

#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstance.h"
#include "platform/kits/AlipaySDK.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdlib>
#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcAlipay, "anlan.pay.alipay", QtInfoMsg)

QMutex mutex;
struct KeyState {
    QByteArray pem;
};
// The reference leads into shared state, so callers hold the mutex for as long as they use it.
KeyState &keyState()
{
    static platform::SharedInstance<KeyState> instance;
    return instance.get();
}

Order orderFor(const PayProduct &product)
{
    Order order;
    order.partner = AliPayTool::partnerId();
    order.seller = QStringLiteral("pay@anlan.example.com");
    order.tradeNO = product.orderId;
    order.productName = product.subject;
    order.productDescription = product.body;
    order.amount = product.price;
    order.notifyURL = product.notifyURLString;
    order.service = QStringLiteral("mobile.securitypay.pay");
    order.paymentType = QStringLiteral("1");
    order.inputCharset = QStringLiteral("utf-8");
    order.itBPay = QStringLiteral("30m");
    order.showUrl = QStringLiteral("m.alipay.com");
    return order;
}

} // namespace

void AliPayTool::setPrivateKey(const QByteArray &pem)
{
    QMutexLocker lock(&mutex);
    keyState().pem = pem;
}

QByteArray AliPayTool::privateKey()
{
    {
        // The inner scope releases the lock before the file is read, so disk access does not hold
        // up setPrivateKey.
        QMutexLocker lock(&mutex);
        if (!keyState().pem.isEmpty())
            return keyState().pem;
    }
    QFile file(platform::ApplicationHome::path() + QStringLiteral("/config.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Broken JSON, a missing entry or a value that is not a string all end as an empty key, which
    // sign turns into a null text. The file is read on each call that finds no key set, so a
    // changed file takes effect at once.
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("alipayPrivateKey")).toString().toUtf8();
}

QString AliPayTool::sign(const QString &text, const QByteArray &pem)
{
    if (pem.isEmpty())
        return {};
    // The memory BIO reads the PEM bytes in place without copying them, so pem must outlive it.
    // The owning pointers free the OpenSSL objects on each early return.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free);
    if (!bio)
        return {};
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr),
                                                           EVP_PKEY_free);
    // orderString labels the signature as RSA, so a key of another kind is refused even though it
    // parses.
    if (!key || EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA)
        return {};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    const QByteArray data = text.toUtf8();
    size_t length = 0;
    // Finalising with a null buffer only asks for the largest possible size; the second call
    // writes the bytes and sets the true length, hence the resize. A 2048-bit key gives 256 bytes,
    // or 344 Base64 characters ending in "==".
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1
        || EVP_DigestSignUpdate(ctx.get(), data.constData(), size_t(data.size())) != 1
        || EVP_DigestSignFinal(ctx.get(), nullptr, &length) != 1)
        return {};
    QByteArray signature(qsizetype(length), '\0');
    if (EVP_DigestSignFinal(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &length) != 1)
        return {};
    signature.resize(qsizetype(length));
    // Everything outside the reserved set stays as it is: Base64 only needs "+", "/" and "=".
    static const QByteArray reserved("!*'();:@&=+$,/?%#[]");
    // toPercentEncoding escapes more than the reserved set by default, so the other printable
    // ASCII characters are listed as exempt. "ab+/c=" becomes "ab%2B%2Fc%3D".
    QByteArray keep;
    for (int c = 0x21; c < 0x7f; ++c) {
        if (!reserved.contains(char(c)))
            keep.append(char(c));
    }
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(signature.toBase64()), keep));
}

QString AliPayTool::orderString(const PayProduct &product)
{
    const Order order = orderFor(product);
    // A quote inside a value would end its pair early and change what was signed.
    if (order.hasQuoteInAValue())
        return {};
    const QString text = order.description();
    qCInfo(lcAlipay).noquote() << QStringLiteral("orderSpec = %1").arg(text);
    // The signature covers exactly this text, so it must not change between here and the return;
    // the sign pairs are appended outside what was signed.
    const QString signature = sign(text, privateKey());
    if (signature.isNull())
        return {};
    return text + QStringLiteral("&sign=\"%1\"&sign_type=\"RSA\"").arg(signature);
}

void AliPayTool::payWithProductModel(const PayProduct &product, Callback callback)
{
    const QString signedOrder = orderString(product);
    if (signedOrder.isNull())
        return;
    // The lambda keeps its own copy of the callback, which may be empty, since the kit answers
    // later.
    platform::AlipaySDK::payOrder(signedOrder, appScheme(), [callback](const QVariantMap &result) {
        if (callback)
            callback(result);
    });
}

QString AliPayTool::generateTradeNO()
{
    static const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::srand(unsigned(QDateTime::currentSecsSinceEpoch()));
    QString out;
    for (int i = 0; i < 15; ++i)
        out.append(QLatin1Char(kChars[std::rand() % 36]));
    return out;
}
