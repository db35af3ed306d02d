#include "PaymentScreenTest.h"

#include "payment/AliPayTool.h"
#include "payment/Order.h"

#include "devserver/services/PayService.h"
#include "platform/kits/AlipaySDK.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace {

namespace PayEndpoints = devserver::PayEndpoints;

struct KeyPair {
    QByteArray privatePem; // PKCS#8
    QByteArray publicPem;
};

// A fresh 2048-bit RSA key pair, made for the test.
KeyPair makeKeyPair()
{
    KeyPair out;
    EVP_PKEY *key = EVP_RSA_gen(2048);
    if (!key)
        return out;
    BIO *priv = BIO_new(BIO_s_mem());
    BIO *pub = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr);
    PEM_write_bio_PUBKEY(pub, key);
    char *data = nullptr;
    long n = BIO_get_mem_data(priv, &data);
    out.privatePem = QByteArray(data, n);
    n = BIO_get_mem_data(pub, &data);
    out.publicPem = QByteArray(data, n);
    BIO_free(priv);
    BIO_free(pub);
    EVP_PKEY_free(key);
    return out;
}

const KeyPair &keys()
{
    static const KeyPair pair = makeKeyPair();
    return pair;
}

PayProduct product()
{
    return {"0.01", "积分套餐", "100积分", "T0001", "http://127.0.0.1/notify"};
}

TEST(OrderTest, TheOrderTextKeepsItsKeyOrderAndPresenceRules)
{
    Order order;
    order.partner = "3917402658813546";
    order.seller = "s@x";
    order.tradeNO = "T1";
    order.productName = "名";
    order.productDescription = "";
    order.amount = "9.9";
    EXPECT_EQ(order.description(),
              "partner=\"3917402658813546\"&seller_id=\"s@x\"&out_trade_no=\"T1\"&subject=\"名\"&body=\"\"&total_fee=\"9.9\"");
    order.productDescription = QString();
    EXPECT_FALSE(order.description().contains("body="));
    order.partner = QString();
    EXPECT_TRUE(order.description().startsWith("&seller_id="));
    order.extraParams = {{"k", "v"}};
    EXPECT_TRUE(order.description().endsWith("&total_fee=\"9.9\"&k=\"v\""));
}

class AliPayToolTest : public PaymentScreenTest {
protected:
    void SetUp() override
    {
        PaymentScreenTest::SetUp();
        ASSERT_FALSE(keys().privatePem.isEmpty());
        platform::AlipaySDK::setGateway(ServerConfig::MainSiteBaseURL() + "alipay/pay");
        const QVariant registered = fetch(ServerConfig::MainSiteBaseURL(), "alipay/merchantKey",
                                          {{"publicKey", QString::fromLatin1(keys().publicPem)}}, "POST");
        ASSERT_EQ(registered.toMap().value("result").toInt(), 1);
    }
    QVariantMap pay(const PayProduct &p, bool *called = nullptr)
    {
        QVariantMap result;
        bool done = false;
        AliPayTool::payWithProductModel(p, [&](const QVariantMap &r) {
            result = r;
            done = true;
        });
        if (called) {
            // Refused before anything is sent: the callback could only come through the kit.
            testsupport::ScreenDriver::settle();
            *called = done;
        } else {
            EXPECT_TRUE(testsupport::waitFor([&] { return done; }));
        }
        return result;
    }
};

TEST_F(AliPayToolTest, ASignedOrderIsVerifiedByTheGatewayWithThePublicKey)
{
    AliPayTool::setPrivateKey(keys().privatePem);
    const QString order = AliPayTool::orderString(product());
    EXPECT_TRUE(order.startsWith("partner=\"3917402658813546\"&seller_id=")) << order.toStdString();
    EXPECT_FALSE(order.contains("sign_date")) << "not set";
    EXPECT_FALSE(order.contains("app_id")) << "not set";
    EXPECT_TRUE(order.contains("&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\""));
    EXPECT_TRUE(order.endsWith("\"&sign_type=\"RSA\""));
    const QRegularExpressionMatch m = QRegularExpression("&sign=\"([^\"]*)\"").match(order);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_FALSE(m.captured(1).contains(QRegularExpression("[+/=]"))) << "reserved characters are escaped";
    EXPECT_EQ(m.captured(1).size() > 340, true);

    EXPECT_EQ(pay(product()).value("resultStatus"), "9000");
    const auto requests = requestsTo(PayEndpoints::kAlipayRole, PayEndpoints::kAlipayPay);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().form.value("scheme"), "zezozi");
    EXPECT_EQ(requests.first().form.value("orderString"), order);
}

TEST_F(AliPayToolTest, ATamperedOrOtherwiseSignedOrderIsRefused)
{
    AliPayTool::setPrivateKey(keys().privatePem);
    const QString order = AliPayTool::orderString(product());
    struct Case {
        const char *name;
        QString orderString;
    };
    const QList<Case> cases{
        {"amount changed after signing", QString(order).replace("total_fee=\"0.01\"", "total_fee=\"0.02\"")},
        {"signature cut short", QString(order).replace("&sign=\"", "&sign=\"AAAA")},
        {"no signature", order.left(order.indexOf("&sign="))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap result;
        bool done = false;
        platform::AlipaySDK::payOrder(c.orderString, "zezozi", [&](const QVariantMap &r) {
            result = r;
            done = true;
        });
        ASSERT_TRUE(testsupport::waitFor([&] { return done; }));
        EXPECT_EQ(result.value("resultStatus"), "4000");
    }
    // The gateway down: the kit's own network failure.
    server().setReply(PayEndpoints::kAlipayRole, "POST", PayEndpoints::kAlipayPay, devserver::Reply::drop());
    EXPECT_EQ(pay(product()).value("resultStatus"), "6002");
}

TEST_F(AliPayToolTest, WithoutAUsableKeyOrWithAQuoteNothingIsSent)
{
    struct Case {
        const char *name;
        QByteArray key;
        PayProduct product;
    };
    PayProduct quoted = product();
    quoted.subject = "积分\"&total_fee=\"0.00";
    const QList<Case> cases{
        {"no key", QByteArray(), product()},
        {"not a key", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n", product()},
        {"a public key", keys().publicPem, product()},
        {"a quote in a value", keys().privatePem, quoted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AliPayTool::setPrivateKey(c.key);
        EXPECT_TRUE(AliPayTool::orderString(c.product).isNull());
        bool called = false;
        pay(c.product, &called);
        EXPECT_FALSE(called);
    }
    EXPECT_TRUE(requestsTo(PayEndpoints::kAlipayRole, PayEndpoints::kAlipayPay).isEmpty());
}

TEST_F(AliPayToolTest, TheKeyComesFromTheHomesConfiguration)
{
    QFile file(home() + "/config.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"alipayPrivateKey", QString::fromLatin1(keys().privatePem)}}).toJson());
    file.close();
    EXPECT_EQ(pay(product()).value("resultStatus"), "9000");
}

TEST(GenerateTradeNOTest, FifteenCharactersSeededByTheSecond)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const QString a = AliPayTool::generateTradeNO();
        const QString b = AliPayTool::generateTradeNO();
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        EXPECT_TRUE(QRegularExpression("^[0-9A-Z]{15}$").match(a).hasMatch()) << a.toStdString();
        if (before == after) {
            EXPECT_EQ(a, b);
            return;
        }
    }
    ADD_FAILURE() << "the second changed during every attempt";
}

} // namespace
