/*
 * Registers the device through DeviceRegistration against the fixture's server and checks what is
 * posted and which flag is stored afterwards. A visitor and a logged-in user have separate flags
 * in the user defaults, and a flag appears once the server has answered with result 1. Until then
 * each further call sends the registration again; afterwards nothing more goes out for that kind
 * of user. The tests steer this by overriding the server's reply and counting the requests that
 * each call adds.
 */
#include "shell/DeviceRegistration.h"

#include "account/LoginReply.h"

#include "support/AppServerFixture.h"
#include "support/Wait.h"

#include "platform/app/UserDefaults.h"

using devserver::Reply;

namespace {

const QString kPath = "/velt_oa//userManager/insertMobileEquipToInterface.action";

class DeviceRegistrationTest : public testsupport::AppServerFixture {
protected:
    platform::UserDefaults &defaults() { return platform::UserDefaults::standardUserDefaults(); }
    // Runs one registration and waits for its reply to be handled (or for nothing to be sent).
    int registerOnce()
    {
        // The server's log grows over the whole test, so the count before the call is subtracted
        // to get the requests of this call alone.
        const int before = server().requests("oa", kPath).size();
        DeviceRegistration::registerDevice("P1", "C1");
        // The wait's result is dropped on purpose: running into the 1000 ms limit is the normal
        // outcome where nothing is to be sent.
        testsupport::waitFor([&] { return server().requests("oa", kPath).size() > before; }, 1000);
        // A request is counted when it arrives, before its reply is handled. The extra 100 ms let
        // the reply reach the application and the flag be written, and let a surplus request show
        // up in the count.
        testsupport::settle(100);
        return server().requests("oa", kPath).size() - before;
    }
};

TEST_F(DeviceRegistrationTest, VisitorIsRegisteredOnceAfterAConfirmation)
{
    EXPECT_EQ(registerOnce(), 1);
    const auto sent = server().requests("oa", kPath).first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.form.value("pushId"), "P1");
    EXPECT_EQ(sent.form.value("channelId"), "C1");
    EXPECT_EQ(sent.form.value("systemType"), "I");
    EXPECT_FALSE(sent.form.contains("userCode"));
    EXPECT_TRUE(defaults().boolForKey("isTouristAddMobile"));
    EXPECT_EQ(registerOnce(), 0) << "confirmed: nothing more while logged out";
}

TEST_F(DeviceRegistrationTest, UnconfirmedRegistrationIsSentAgainAtTheNextBind)
{
    struct Case {
        const char *name;
        Reply reply;
    };
    const Case cases[] = {
        {"result 0", Reply::json(QVariantMap{{"result", 0}, {"errMsg", "no"}})},
        {"result as text 2", Reply::json(QVariantMap{{"result", "2"}})},
        {"no reply", Reply::drop()},
        {"garbage", Reply::raw("<html/>", "text/html")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The override replaces the one of the previous case, and no case may leave the flag
        // behind, so each starts unconfirmed.
        server().setReply("oa", "POST", kPath, c.reply);
        // A dropped keep-alive connection may make the HTTP client resend once.
        EXPECT_GE(registerOnce(), 1);
        EXPECT_FALSE(defaults().contains("isTouristAddMobile"));
    }
    // The text "1" confirms, just as the text "2" above was taken as a refusal.
    server().setReply("oa", "POST", kPath, Reply::json(QVariantMap{{"result", "1"}}));
    EXPECT_EQ(registerOnce(), 1);
    EXPECT_TRUE(defaults().boolForKey("isTouristAddMobile"));
}

TEST_F(DeviceRegistrationTest, LoggedInUserIsRegisteredWithTheUserCodeUntilConfirmed)
{
    // With the visitor's flag already set, a request can go out only if the logged-in user's own
    // flag is what counts.
    defaults().setBool(true, "isTouristAddMobile");
    LoginReply::store({{"loginState", 1}, {"userCode", "U42"}});
    server().setReply("oa", "POST", kPath, Reply::json(QVariantMap{{"result", 0}}));
    EXPECT_EQ(registerOnce(), 1);
    EXPECT_EQ(registerOnce(), 1);
    EXPECT_EQ(server().requests("oa", kPath).last().form.value("userCode"), "U42");
    EXPECT_FALSE(defaults().contains("isOAUserAddMobile"));
    // Without the override the fixture's usual reply is back, which confirms, so this third
    // request is the last one.
    server().clearOverrides();
    EXPECT_EQ(registerOnce(), 1);
    EXPECT_TRUE(defaults().boolForKey("isOAUserAddMobile"));
    EXPECT_EQ(registerOnce(), 0);
}

} // namespace
