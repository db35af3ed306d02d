/*
 * Exercises the payment kit in three settings: hand-back addresses parsed on their own, the
 * sources that decide whether the client counts as installed, and whole payments against a local
 * development server. In the last, an order fetched over HTTP becomes a PayReq, sendReq takes it
 * to the gateway, and the outcome arrives later as an address with a ret value, given to the
 * open-address handler. Registration, installed setting, gateway and handler are state of the kit
 * itself and not of a request, so they are set up before sending and once more after a reset.
 */
#include "platform/kits/WXApi.h"

#include "devserver/HeldReply.h"
#include "devserver/services/PayEndpoints.h"
#include "platform/net/RequestAddress.h"
#include "support/DevServerFixture.h"
#include "support/HomeTest.h"
#include "support/ScreenDriver.h"
#include "support/Wait.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTest>
#include <QUrlQuery>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

using platform::BaseResp;
using platform::WXApi;

namespace {

// Keeps what handleOpenURL delivers, so a test can check both that a response came and that none
// did.
struct RespRecorder : platform::WXApiDelegate {
    QList<BaseResp> resps;
    void onResp(const BaseResp &resp) override { resps.append(resp); }
};

class WXApiTest : public testsupport::HomeTest {};

TEST_F(WXApiTest, OpenUrlHandBackOfTheRegisteredAppGivesAPaymentResponse)
{
    ASSERT_TRUE(WXApi::registerApp("wx0a1b2c3d4e5f6a7b", "zezozi"));
    EXPECT_EQ(WXApi::registeredDescription(), "zezozi");
    // Registering an app does not make the client count as installed; the two are separate states.
    EXPECT_FALSE(WXApi::isWXAppInstalled());
    EXPECT_FALSE(WXApi::sendReq({}));

    struct Case {
        const char *url;
        bool handled;
        int errCode;
    };
    // The number in ret becomes errCode: -2 stays -2, while x is no number and gives -1, yet still
    // counts as handled. A foreign scheme, or the registered one with a host other than pay, is
    // not handled and reaches no delegate. The 0 in those rows is not compared.
    const Case cases[] = {
        {"wx0a1b2c3d4e5f6a7b://pay/?ret=0", true, 0},
        {"wx0a1b2c3d4e5f6a7b://pay/?ret=-2", true, -2},
        {"wx0a1b2c3d4e5f6a7b://pay/?ret=x", true, -1},
        {"wxffffffffffffffff://pay/?ret=0", false, 0},
        {"wx0a1b2c3d4e5f6a7b://oauth?code=1", false, 0},
        {"http://example.invalid/", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        RespRecorder recorder;
        EXPECT_EQ(WXApi::handleOpenURL(QUrl(c.url), &recorder), c.handled);
        // A wrong count ends the test here, because first() below must not be called on an empty
        // list.
        ASSERT_EQ(recorder.resps.size(), c.handled ? 1 : 0);
        if (c.handled) {
            EXPECT_EQ(recorder.resps.first().type, BaseResp::kPayResp);
            EXPECT_EQ(recorder.resps.first().errCode, c.errCode);
        }
    }
}

TEST_F(WXApiTest, NothingIsHandedBackBeforeRegistration)
{
    RespRecorder recorder;
    // The test above accepts this same address, so only the lack of a registration can explain the
    // refusal.
    EXPECT_FALSE(WXApi::handleOpenURL(QUrl("wx0a1b2c3d4e5f6a7b://pay/?ret=0"), &recorder));
    EXPECT_TRUE(recorder.resps.isEmpty());
    EXPECT_FALSE(WXApi::registerApp({}, "x"));
}

} // namespace

namespace {

class WXApiInstalledTest : public testsupport::HomeTest {};

TEST_F(WXApiInstalledTest, TheClientIsInstalledBySettingEnvironmentOrConfiguration)
{
    struct Case {
        const char *name;
        const char *env; // nullptr: unset
        const char *config; // nullptr: no config.json
        // nullopt leaves the decision to the environment and the file, whereas false is an
        // explicit no.
        std::optional<bool> set;
        bool installed;
    };
    // The rows rank the sources: the setting beats the environment, and the environment beats
    // config.json. With none of them the client is not installed, and text that is not JSON gives
    // the same answer.
    const Case cases[] = {
        {"nothing said", nullptr, nullptr, std::nullopt, false},
        {"config yes", nullptr, R"({"wechatInstalled": true})", std::nullopt, true},
        {"config no", nullptr, R"({"wechatInstalled": false})", std::nullopt, false},
        {"config not json", nullptr, "wechatInstalled", std::nullopt, false},
        {"environment over config", "missing", R"({"wechatInstalled": true})", std::nullopt, false},
        {"environment installed", "installed", nullptr, std::nullopt, true},
        {"setting over environment", "installed", nullptr, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round sets or clears all three sources, so nothing from the row before decides the
        // next one.
        if (c.env)
            qputenv("ANLAN_WECHAT", c.env);
        else
            qunsetenv("ANLAN_WECHAT");
        QFile file(home() + "/config.json");
        if (c.config) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.config);
            // Closing flushes the buffered text, so the whole configuration is on disk before the
            // kit is asked.
            file.close();
        } else {
            file.remove();
        }
        WXApi::setInstalled(c.set);
        EXPECT_EQ(WXApi::isWXAppInstalled(), c.installed);
    }
    // The environment belongs to the process, so the last row's value would otherwise carry over
    // into later tests.
    qunsetenv("ANLAN_WECHAT");
}

// Gives each test a registered, installed client that pays at the development server's gateway and
// collects the hand-backs in handedBack.
class WXApiPayTest : public testsupport::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        ASSERT_TRUE(WXApi::registerApp(devserver::PayEndpoints::kAppId, "zezozi"));
        WXApi::setInstalled(true);
        WXApi::setPayGateway(server().url(devserver::PayEndpoints::kGatewayRole, "wxpay/pay").toString());
        // The lambda holds this, so it is valid only as long as the fixture lives.
        WXApi::setOpenURLHandler([this](const QUrl &url) { handedBack.append(url); });
    }
    // An order created on the devserver, as a pay request.
    platform::PayReq order()
    {
        // The fields are taken over as the server sent them, since the signature covers them. A
        // missing text field becomes empty and a missing timestamp 0.
        const QVariantMap r = postOrder();
        platform::PayReq req;
        req.partnerId = r.value("partnerid").toString();
        req.prepayId = r.value("prepayid").toString();
        req.nonceStr = r.value("noncestr").toString();
        req.package = r.value("package").toString();
        req.sign = r.value("sign").toString();
        req.timeStamp = r.value("timestamp").toUInt();
        return req;
    }
    // Posts a fixed order and waits for its answer. An answer that is not a JSON object gives an
    // empty map.
    QVariantMap postOrder()
    {
        QNetworkAccessManager manager;
        // Goes straight to the server, whatever proxy the application uses by default.
        manager.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest request;
        request.setUrl(platform::RequestAddress::fromText(server().baseAddress("education") +
                                                          "/orderManager/insertUnpaidIntegralOrderToInterface.action"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply *reply = manager.post(request, "orderRealAmount=10&orderIntegral=100&userCode=U1");
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The wait processes events, without which the reply would never finish.
        EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, testsupport::waitLimitMs()));
        const QVariantMap map = QJsonDocument::fromJson(reply->readAll()).object().toVariantMap();
        delete reply;
        return map;
    }
    // The index must be below the size of handedBack, so callers wait for the count first.
    QString handedBackRet(int index) const { return QUrlQuery(handedBack.at(index)).queryItemValue("ret"); }
    QList<QUrl> handedBack;
};

TEST_F(WXApiPayTest, ARequestIsPaidAtTheGatewayAndTheResultHandedBack)
{
    const platform::PayReq req = order();
    ASSERT_FALSE(req.prepayId.isEmpty());
    // True means only that the request was taken. Whether it was paid shows in the hand-back,
    // hence the wait for the count.
    ASSERT_TRUE(WXApi::sendReq(req));
    ASSERT_TRUE(QTest::qWaitFor([this] { return handedBack.size() == 1; }, testsupport::waitLimitMs()));
    EXPECT_EQ(handedBack.first().scheme(), devserver::PayEndpoints::kAppId);
    EXPECT_EQ(handedBack.first().host(), "pay");
    EXPECT_EQ(handedBackRet(0), "0");

    // Paid once: the same request again is refused.
    ASSERT_TRUE(WXApi::sendReq(req));
    ASSERT_TRUE(QTest::qWaitFor([this] { return handedBack.size() == 2; }, testsupport::waitLimitMs()));
    EXPECT_EQ(handedBackRet(1), "-1");

    // A request whose fields were changed after signing is refused.
    platform::PayReq tampered = order();
    // This order is new and unpaid, so the refusal cannot come from paying twice; the timestamp no
    // longer fits the signature.
    tampered.timeStamp += 1;
    ASSERT_TRUE(WXApi::sendReq(tampered));
    ASSERT_TRUE(QTest::qWaitFor([this] { return handedBack.size() == 3; }, testsupport::waitLimitMs()));
    EXPECT_EQ(handedBackRet(2), "-1");
}

TEST_F(WXApiPayTest, AGatewayThatIsDownOrAnswersNonsenseGivesAFailure)
{
    const platform::PayReq req = order();
    // Replaced only after the order was made. The body is not JSON and holds no ret, so the kit
    // has to supply the -1 itself.
    server().setReply(devserver::PayEndpoints::kGatewayRole, "POST", devserver::PayEndpoints::kGatewayPay,
                      devserver::Reply::raw("<html>busy</html>", "text/html"));
    ASSERT_TRUE(WXApi::sendReq(req));
    ASSERT_TRUE(QTest::qWaitFor([this] { return handedBack.size() == 1; }, testsupport::waitLimitMs()));
    EXPECT_EQ(handedBackRet(0), "-1");

    server().setReply(devserver::PayEndpoints::kGatewayRole, "POST", devserver::PayEndpoints::kGatewayPay,
                      devserver::Reply::drop());
    // A dropped reply must end in a hand-back too; otherwise the caller would wait for an outcome
    // without end.
    ASSERT_TRUE(WXApi::sendReq(req));
    ASSERT_TRUE(QTest::qWaitFor([this] { return handedBack.size() == 2; }, testsupport::waitLimitMs()));
    EXPECT_EQ(handedBackRet(1), "-1");
}

// A reset (a fresh start of the kit) ends what the registration before it began: the answer
// to a request sent before it reaches no handler set since, while a request sent since is
// answered as usual.
TEST_F(WXApiPayTest, AnAnswerToARequestSentBeforeAResetReachesNoLaterHandler)
{
    // Shared by the gateway handler, the callback that receives the held reply, and the test. The
    // counter is atomic and held is guarded by the mutex, so these may run on different threads.
    struct Gateway {
        std::atomic<int> calls{0};
        std::mutex mutex;
        std::optional<devserver::HeldReply> held;
    };
    // The lambdas keep their own copies of the pointer, so the state lives on if the server still
    // holds them when the test body ends.
    auto gateway = std::make_shared<Gateway>();
    server().setHandler(devserver::PayEndpoints::kGatewayRole, "POST", devserver::PayEndpoints::kGatewayPay,
                        [gateway](const devserver::Request &) {
                            // The counter yields 0 for the first call, which is held back, and 1
                            // for the second, which is answered at once with -2. The earlier
                            // request is later answered with 0, so the two answers can be told
                            // apart by their ret.
                            if (gateway->calls++ > 0)
                                return devserver::Reply::json(QVariantMap{{"ret", -2}});
                            return devserver::Reply::held(20000, devserver::Reply::drop(),
                                                          [gateway](const devserver::HeldReply &h) {
                                                              const std::lock_guard lock(gateway->mutex);
                                                              gateway->held = h;
                                                          });
                        });
    const auto held = [gateway]() -> std::optional<devserver::HeldReply> {
        const std::lock_guard lock(gateway->mutex);
        return gateway->held;
    };
    ASSERT_TRUE(WXApi::sendReq(order()));
    // The reset must fall between request and answer, so the test goes on only once the gateway
    // holds the first request.
    ASSERT_TRUE(testsupport::waitFor([&] { return held().has_value(); }));

    WXApi::reset();
    // A list separate from handedBack shows which handler was called, the one from before the
    // reset or the new one.
    QList<QUrl> later;
    ASSERT_TRUE(WXApi::registerApp(devserver::PayEndpoints::kAppId, "zezozi"));
    WXApi::setInstalled(true);
    WXApi::setPayGateway(server().url(devserver::PayEndpoints::kGatewayRole, "wxpay/pay").toString());
    WXApi::setOpenURLHandler([&later](const QUrl &url) { later.append(url); });

    // The earlier request's answer reaches the kit before the later request is even sent.
    auto written = std::make_shared<std::atomic<int>>(-1);
    ASSERT_TRUE(held()->answer(devserver::Reply::json(QVariantMap{{"ret", 0}}), [written](bool ok) { *written = ok; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return *written != -1; }));
    ASSERT_EQ(*written, 1) << "the answer was written to the kit's connection";
    ASSERT_TRUE(WXApi::sendReq(order()));
    const auto laterRets = [&later] {
        QStringList rets;
        for (const QUrl &url : later)
            rets << QUrlQuery(url).queryItemValue("ret");
        return rets;
    };
    ASSERT_TRUE(testsupport::waitFor([&] { return laterRets().contains("-2"); }));
    // Leaves a stray 0 time to turn up before the list is compared as a whole.
    testsupport::ScreenDriver::settle();
    EXPECT_EQ(laterRets(), QStringList{"-2"}) << "only the answer to the request sent since the reset";
    EXPECT_TRUE(handedBack.isEmpty());
}

TEST_F(WXApiPayTest, NothingIsSentWithoutTheClient)
{
    WXApi::setInstalled(false);
    // The order itself is still fetched from the server, so its request list is not empty and the
    // loop below looks for the gateway path alone.
    EXPECT_FALSE(WXApi::sendReq(order()));
    // Events run for a moment, so that a request or hand-back that was only delayed would be
    // noticed.
    QTest::qWait(50);
    EXPECT_TRUE(handedBack.isEmpty());
    for (const auto &r : server().requests())
        EXPECT_NE(r.path, devserver::PayEndpoints::kGatewayPay);
}

} // namespace
