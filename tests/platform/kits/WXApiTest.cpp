#include "platform/kits/WXApi.h"

#include "support/HomeTest.h"

using platform::BaseResp;
using platform::WXApi;

namespace {

struct RespRecorder : platform::WXApiDelegate {
    QList<BaseResp> resps;
    void onResp(const BaseResp &resp) override { resps.append(resp); }
};

class WXApiTest : public testsupport::HomeTest {};

TEST_F(WXApiTest, OpenUrlHandBackOfTheRegisteredAppGivesAPaymentResponse)
{
    ASSERT_TRUE(WXApi::registerApp("wx0a1b2c3d4e5f6a7b", "zezozi"));
    EXPECT_EQ(WXApi::registeredDescription(), "zezozi");
    EXPECT_FALSE(WXApi::isWXAppInstalled());
    EXPECT_FALSE(WXApi::sendReq({}));

    struct Case {
        const char *url;
        bool handled;
        int errCode;
    };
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
    EXPECT_FALSE(WXApi::handleOpenURL(QUrl("wx0a1b2c3d4e5f6a7b://pay/?ret=0"), &recorder));
    EXPECT_TRUE(recorder.resps.isEmpty());
    EXPECT_FALSE(WXApi::registerApp({}, "x"));
}

} // namespace
