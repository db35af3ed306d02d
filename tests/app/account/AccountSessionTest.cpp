/*
 * Drives the static login and logout calls of AccountSession against the in-process server and
 * checks what they leave in the user defaults, the keychain and the server's request log. Chat
 * callbacks and a notification observer append to one list of steps, so the order of side effects
 * is checked along with the end state. The logout tests build on the login fixture: they log in,
 * drop the recorded registration, then look at the deregistration alone. Local effects are checked
 * straight after the call, while the effects of a server answer need a wait.
 */
#include "account/AccountSession.h"
#include "account/OAAcountTool.h"
#include "platform/app/ApplicationHome.h"
#include "platform/app/Keychain.h"
#include "platform/app/NotificationCenter.h"
#include "platform/app/UserDefaults.h"
#include "support/AppServerFixture.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

using devserver::Reply;
using platform::UserDefaults;
using testsupport::waitFor;

namespace {

// The double slash belongs to the path: the server's handlers and the recorded requests are
// matched on this exact text.
const QString kSessionRegister = "/velt_oa//userManager/insertMobileEquipToInterface.action";
const QString kSessionDeregister = "/velt_oa//userManager/deleteMobileEquipToInterface.action";

class AccountSessionTest : public testsupport::AppServerFixture {
protected:
    UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }
    // Parsed from JSON rather than built as a map, so the null entry and the number have the
    // variant types a parsed server reply would have.
    static QVariantMap reply()
    {
        return QJsonDocument::fromJson(R"({"loginState":1,"errMsg":"","userCode":"U0004","userName":"Member01",
            "userNum":10004,"userRealName":"张老师","protocolState":"1","joinOrgState":3,"extra":null})")
            .toVariant()
            .toMap();
    }
    // Opens a new wrapper for each read, so that a step recorded in the middle of a login shows
    // what the keychain holds at that moment.
    QString keychain(const QString &attribute)
    {
        return platform::KeychainItemWrapper(OAAcountTool::keychainIdentifier()).objectForKey(attribute).toString();
    }
};

// Neither callback waits for the network: both steps must already be in the list when didLogin
// returns. The typed name is trimmed and lower-cased for the defaults, while the password keeps
// its spaces.
TEST_F(AccountSessionTest, LoginStoresConnectsRegistersRemembersAndAnnouncesInOrder)
{
    QStringList steps;
    AccountSession::ChatOperations ops;
    ops.connect = [&] {
        // The chat stream reads the credentials just stored; nothing later has happened yet.
        steps << "connect:" + OAAcountTool::getOAUserName() + "/" + OAAcountTool::getOAPassWord() + "/"
                     + keychain(platform::kSecAttrAccount);
    };
    AccountSession::setChatOperations(ops);
    QObject observer;
    // The request count at the end of this step is for information; the check below compares just
    // the text before it. The handler refers to local variables, so the observer is removed before
    // they go out of scope.
    platform::NotificationCenter::defaultCenter().addObserver(&observer, "LoginINandOUT", [&](const auto &) {
        steps << "posted:" + keychain(platform::kSecAttrAccount) + "/" + keychain(platform::kSecValueData)
                     + "/" + QString::number(server().requestCount());
    });

    AccountSession::didLogin("  Member01 \n", " Pass 1 ", reply());

    // Stops here on a wrong count, because the next lines index into the list.
    ASSERT_EQ(steps.size(), 2);
    // Nothing follows the last slash: the keychain account is still empty when chat connects,
    // although the defaults already hold the name and password.
    EXPECT_EQ(steps[0], "connect:member01/ Pass 1 /");
    // The keychain has the reply's spelling of the name, "Member01", not the lower-cased form that
    // went into the defaults.
    EXPECT_TRUE(steps[1].startsWith("posted:Member01/ Pass 1 /")) << steps[1].toStdString();
    EXPECT_EQ(defaults().dictionaryForKey("OAUserDic").value("userRealName"), "张老师");
    // A null entry of the reply must survive storage as a key of the dictionary.
    EXPECT_TRUE(defaults().dictionaryForKey("OAUserDic").contains("extra"));
    EXPECT_EQ(defaults().stringForKey("OAuserName"), "member01");
    EXPECT_EQ(defaults().stringForKey("OApassword"), " Pass 1 ");
    EXPECT_TRUE(defaults().boolForKey("loginState"));
    EXPECT_EQ(defaults().integerForKey("userID"), 10004);
    EXPECT_EQ(OAAcountTool::getOAUserCode(), "U0004");
    // Synchronised: a fresh read of the file sees the account.
    QFile file(defaults().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("member01"));

    // The registration is sent without holding up didLogin, so it is waited for after the local
    // checks.
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(server().requests().first().path, kSessionRegister);
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
}

// The registration goes out at every login; the flag is set only for a confirmed
// registration that carried both push ids, so the next push bind registers the ids.
TEST_F(AccountSessionTest, DeviceRegistrationAtLoginAndItsFlag)
{
    // A null id means that the key is absent from the defaults. The names in sent are in
    // alphabetical order, because the form is a map and keys() returns them sorted.
    struct Case {
        const char *pushId;
        const char *channelId;
        Reply answer;
        QStringList sent;
        bool flag;
    };
    // A push id alone is sent, but a channel id without a push id is left out, and systemType goes
    // along only when both ids exist. The result counts as confirmed as the number 1 or the text
    // "1".
    const Case cases[] = {
        {nullptr, nullptr, Reply::json(QVariantMap{{"result", 1}}), {"userCode"}, false},
        {"P1", nullptr, Reply::json(QVariantMap{{"result", 1}}), {"pushId", "userCode"}, false},
        {nullptr, "C1", Reply::json(QVariantMap{{"result", 1}}), {"userCode"}, false},
        {"P1", "C1", Reply::json(QVariantMap{{"result", 1}}), {"channelId", "pushId", "systemType", "userCode"}, true},
        {"P1", "C1", Reply::json(QVariantMap{{"result", "1"}}), {"channelId", "pushId", "systemType", "userCode"}, true},
        {"P1", "C1", Reply::json(QVariantMap{{"result", 0}}), {"channelId", "pushId", "systemType", "userCode"}, false},
        {"P1", "C1", Reply::drop(), {"channelId", "pushId", "systemType", "userCode"}, false},
    };
    for (const Case &c : cases) {
        // The server log and the flag carry over between rounds, so both are cleared; otherwise an
        // earlier success would satisfy a later case.
        server().clearRequests();
        defaults().removeObjectForKey("isOAUserAddMobile");
        c.pushId ? defaults().setObject(QString(c.pushId), "user_id") : defaults().removeObjectForKey("user_id");
        c.channelId ? defaults().setObject(QString(c.channelId), "channel_id") : defaults().removeObjectForKey("channel_id");
        bool answered = false;
        server().setHandler("oa", "POST", kSessionRegister, [&answered, c](const devserver::Request &) {
            answered = true;
            return c.answer;
        });
        AccountSession::didLogin("member01", "123456", reply());
        ASSERT_TRUE(waitForRequests(1));
        const auto request = server().requests(QString("oa"), kSessionRegister).first();
        EXPECT_EQ(request.form.keys(), c.sent);
        EXPECT_EQ(request.form.value("userCode"), "U0004");
        if (c.sent.contains("systemType")) {
            EXPECT_EQ(request.form.value("systemType"), "I");
        }
        // An arrived request doesn't mean a handled answer. The cases that expect no flag have no
        // event to wait for, so time is given for a wrong write to show up.
        testsupport::settle(300);
        EXPECT_EQ(defaults().contains("isOAUserAddMobile"), c.flag) << (c.pushId ? c.pushId : "-") << (c.channelId ? c.channelId : "-");
    }
}

// A refusal writes an explicit false, which differs from the absent key that a logout leaves.
TEST_F(AccountSessionTest, RefusedLoginStoresLoginStateNoOnly)
{
    AccountSession::didRefuseLogin();
    EXPECT_TRUE(defaults().contains("loginState"));
    EXPECT_FALSE(defaults().boolForKey("loginState"));
    EXPECT_TRUE(OAAcountTool::getOAUserCode().isNull());
    EXPECT_FALSE(defaults().contains("OAuserName"));
}

class LogoutTest : public AccountSessionTest {
protected:
    // Logs in and then fills in the keys a logout may touch. The registration is awaited and
    // cleared first, so that a later waitForRequests(1) can be met only by a request sent
    // afterwards.
    void loggedIn()
    {
        AccountSession::didLogin("member01", "123456", reply());
        ASSERT_TRUE(waitForRequests(1));
        server().clearRequests();
        defaults().setObject(QString("北京市"), "cityNow");
        defaults().setObject(QString("isRemember"), "rememberState");
        defaults().setObject(QString("P1"), "user_id");
        defaults().setObject(QString("C1"), "channel_id");
        defaults().setBool(true, "isOAUserAddMobile");
        defaults().setBool(true, "isTouristAddMobile");
    }
};

TEST_F(LogoutTest, RemovesTheAccountClosesChatBeforeStoresGoAndDeregisters)
{
    QStringList steps;
    AccountSession::ChatOperations ops;
    ops.disconnect = [&] {
        steps << QString("disconnect loginState=%1 cityNow=%2 OAUserDic=%3")
                     .arg(defaults().contains("loginState"))
                     .arg(defaults().contains("cityNow"))
                     .arg(defaults().contains("OAUserDic"));
    };
    ops.resetChatStores = [&] { steps << QString("reset OAuserName=%1").arg(defaults().contains("OAuserName")); };
    // Logging in comes before the callbacks and the observer are installed, so the steps contain
    // nothing from the login.
    loggedIn();
    AccountSession::setChatOperations(ops);
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, "LoginINandOUT",
                                                              [&](const auto &) { steps << "posted"; });
    // The delay holds the answer back long enough to see the flags still present right after
    // logout returns.
    server().setReply("oa", "POST", kSessionDeregister, Reply::json(QVariantMap{{"result", 1}}).withDelay(200));

    AccountSession::logout();

    // Chat closes after loginState and cityNow are gone but while OAUserDic still exists; its
    // stores are reset once the user name is gone, and the announcement comes last.
    EXPECT_EQ(steps, (QStringList{"disconnect loginState=0 cityNow=0 OAUserDic=1", "reset OAuserName=0", "posted"}));
    for (const char *key : {"loginState", "cityNow", "OAUserDic", "OAuserName", "OApassword"})
        EXPECT_FALSE(defaults().contains(key)) << key;
    // Posted without waiting: the flags are still there until the server confirms.
    EXPECT_TRUE(defaults().contains("isOAUserAddMobile"));
    ASSERT_TRUE(waitFor([&] { return !defaults().contains("isOAUserAddMobile"); }));
    EXPECT_FALSE(defaults().contains("isTouristAddMobile"));
    // value(0) gives an empty request when none was recorded, so the form comparison fails instead
    // of reading past the list.
    const auto request = server().requests(QString("oa"), kSessionDeregister).value(0);
    EXPECT_EQ(request.form, (QVariantMap{{"pushId", "P1"}, {"channelId", "C1"}}));
    // These keys outlive a logout, as do the keychain entries below.
    for (const char *key : {"userID", "rememberState", "user_id", "channel_id"})
        EXPECT_TRUE(defaults().contains(key)) << key;
    EXPECT_EQ(keychain(platform::kSecAttrAccount), "Member01");
    EXPECT_EQ(keychain(platform::kSecValueData), "123456");
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
}

// A result of 0, a lost connection and a reply that isn't a map must each leave both flags in
// place, so that the device still counts as registered.
TEST_F(LogoutTest, FlagsStayUnlessTheDeregistrationIsConfirmed)
{
    const std::pair<const char *, Reply> answers[] = {{"refused", Reply::json(QVariantMap{{"result", 0}})},
                                                      {"dropped", Reply::drop()},
                                                      {"a list", Reply::json(QVariantList{})}};
    for (const auto &[name, answer] : answers) {
        SCOPED_TRACE(name);
        // Logging in again on every round sets both flags anew and empties the request log.
        loggedIn();
        server().setReply("oa", "POST", kSessionDeregister, answer);
        AccountSession::logout();
        ASSERT_TRUE(waitForRequests(1));
        testsupport::settle(300);
        EXPECT_TRUE(defaults().contains("isOAUserAddMobile"));
        EXPECT_TRUE(defaults().contains("isTouristAddMobile"));
    }
}

TEST_F(LogoutTest, AdviceBoardFormKeepsLoginStateAndCityAndWithoutChatEmptiesTheStoreFolder)
{
    loggedIn();
    // channel_id is still stored, so the empty form checked below shows that a missing push id
    // keeps the channel id back too.
    defaults().removeObjectForKey("user_id"); // no push user id: no parameter at all
    // A subfolder and a file are both planted, since isEmpty() is true only if neither is left.
    // The folder itself has to stay.
    QDir().mkpath(AccountSession::chatStoreFolder() + "/sub");
    QFile f(AccountSession::chatStoreFolder() + "/XMPPRoster.sqlite");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();

    AccountSession::logoutKeepingLoginState();

    EXPECT_TRUE(defaults().contains("loginState"));
    EXPECT_TRUE(defaults().contains("cityNow"));
    EXPECT_FALSE(defaults().contains("OAUserDic"));
    EXPECT_TRUE(QDir(AccountSession::chatStoreFolder()).exists());
    EXPECT_TRUE(QDir(AccountSession::chatStoreFolder()).isEmpty());
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_TRUE(server().requests().first().form.isEmpty());
}

} // namespace
