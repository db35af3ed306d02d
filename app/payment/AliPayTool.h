#pragma once

#include "payment/PayProduct.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <functional>

// Builds an Alipay order from a product, signs its text on the device (RSA over SHA-1 with
// the merchant's private key) and hands the signed order string to the Alipay kit; the kit's
// result dictionary goes to the callback unchanged.
//
// No key is built in: the PEM private key comes from setPrivateKey() or, failing that,
// "alipayPrivateKey" (PEM text) in the home's config.json. Without a readable key, when the
// signature fails, or when a value holds a double quote, nothing is sent and the callback is
// never called.
class AliPayTool {
public:
    using Callback = std::function<void(const QVariantMap &result)>;

    static QString partnerId() { return QStringLiteral("3917402658813546"); }
    static QString appScheme() { return QStringLiteral("zezozi"); }

    static void setPrivateKey(const QByteArray &pem);
    static QByteArray privateKey();

    // The order string as sent, or a null text when it cannot be signed.
    static QString orderString(const PayProduct &product);
    static void payWithProductModel(const PayProduct &product, Callback callback);
    static QString generateTradeNO();

    // Base64 of the RSA-SHA1 signature of text, percent-escaped with Alipay's reserved set;
    // a null text when the key cannot be read or the signature fails.
    static QString sign(const QString &text, const QByteArray &pem);
};
