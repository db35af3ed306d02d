/*
 * Checks the last step before WeChat: turning an order reply into a pay request, and sending it
 * through the shared WeixinPay. The first test needs no server; the second creates a real order on
 * the devserver, pays it and compares what reached the gateway with that order.
 */
#include "PaymentScreenTest.h"

#include "payment/WeChatPayOrderReply.h"
#include "payment/WeixinPay.h"

namespace {

namespace PayEndpoints = devserver::PayEndpoints;

TEST(WeChatPayOrderReplyTest, FieldsAreCopiedOneToOneAndTheTimeStampReadFromNumberOrText)
{
    struct Case {
        const char *name;
        QVariant timestamp; // invalid: absent
        quint32 expected;
    };
    // A time stamp that cannot be read as a number becomes 0 and leaves the other fields
    // untouched.
    const Case cases[] = {
        {"number", 1700000000, 1700000000u},
        {"text", "1700000000", 1700000000u},
        {"absent", QVariant(), 0u},
        {"not numeric", "soon", 0u},
        {"null", QVariant::fromValue(nullptr), 0u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap reply{{"appid", "wxOTHER"}, {"partnerid", "P"}, {"prepayid", "W1"}, {"noncestr", "N"},
                          {"package", "Sign=WXPay"}, {"sign", "S"}};
        // The null case is still inserted, because a QVariant holding nullptr is valid; only the
        // default-built one leaves the key out.
        if (c.timestamp.isValid())
            reply.insert("timestamp", c.timestamp);
        const platform::PayReq req = WeChatPayOrderReply::fromReply(reply).payReq();
        EXPECT_EQ(req.timeStamp, c.expected);
        EXPECT_EQ(req.partnerId, "P");
        EXPECT_EQ(req.prepayId, "W1");
        EXPECT_EQ(req.nonceStr, "N");
        EXPECT_EQ(req.package, "Sign=WXPay");
        EXPECT_EQ(req.sign, "S");
    }
    // A list in place of the object gives an empty request instead of an error.
    const platform::PayReq empty = WeChatPayOrderReply::fromReply(QVariantList{1, 2}).payReq();
    EXPECT_TRUE(empty.prepayId.isEmpty());
    EXPECT_EQ(empty.timeStamp, 0u);
}

class WeixinPayTest : public PaymentScreenTest {};

TEST_F(WeixinPayTest, OneSharedInstanceSendsThePayRequestWithoutTheAppId)
{
    EXPECT_EQ(WeixinPay::shareWeixinPay(), WeixinPay::shareWeixinPay());
    const QVariantMap order = fetch(ServerConfig::EducationBaseURL(), "/orderManager/insertUnpaidIntegralOrderToInterface.action",
                                    {{"orderRealAmount", "10"}, {"orderIntegral", "100"}, {"userCode", "U1"}}, "POST").toMap();
    ASSERT_TRUE(order.contains("prepayid"));
    QVariantMap reply = order;
    // A foreign app id is planted here so that the check on the form below has something to find.
    reply.insert("appid", "wxSOMEONEELSE");
    reply.insert("timestamp", QString::number(order.value("timestamp").toLongLong())); // as text
    EXPECT_EQ(WeixinPay::shareWeixinPay()->jumpToBizPay(reply), "");
    EXPECT_EQ(waitForPayResult(), "支付成功");
    const auto pays = requestsTo(PayEndpoints::kGatewayRole, PayEndpoints::kGatewayPay);
    ASSERT_EQ(pays.size(), 1);
    const QVariantMap form = pays.first().form;
    EXPECT_EQ(form.value("prepayid"), order.value("prepayid").toString());
    EXPECT_EQ(form.value("timestamp"), QString::number(order.value("timestamp").toLongLong()));
    EXPECT_FALSE(form.contains("appid"));
    // The same empty answer as for the paid order, so the return value does not tell whether a
    // payment will succeed; the alert does.
    EXPECT_EQ(WeixinPay::shareWeixinPay()->jumpToBizPay(QVariantMap{{"result", 0}}), "");
}

} // namespace
