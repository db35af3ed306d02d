/*
 * Stores login replies and credentials, then reads them back through OAAcountTool, LoginReply and
 * the keychain wrapper. The account getters depend on a stored reply with a user code; the push
 * ids do not. Resetting the shared instances stands for a restart, so what is read afterwards has
 * to come from saved data. Null texts mean "no value" and are kept apart from empty ones.
 */
#include "account/LoginReply.h"
#include "account/OAAcountTool.h"
#include "data/ServerConfig.h"
#include "platform/app/Keychain.h"
#include "platform/app/SharedInstances.h"
#include "platform/app/TaggedJson.h"
#include "platform/app/UserDefaults.h"
#include "support/HomeTest.h"

#include <QFileInfo>
#include <QJsonDocument>

namespace {

using platform::UserDefaults;

class OAAcountToolTest : public testsupport::HomeTest {
protected:
    UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }
    // Goes through real JSON, so numbers, texts, lists and nulls reach the store with the types a
    // server reply would give them.
    void storeReply(const char *json)
    {
        LoginReply::store(QJsonDocument::fromJson(json).toVariant().toMap());
    }
};

TEST_F(OAAcountToolTest, LoggedOutAnswersNothing)
{
    EXPECT_TRUE(OAAcountTool::getOAUserCode().isNull());
    EXPECT_TRUE(OAAcountTool::getOAUserRealName().isNull());
    EXPECT_TRUE(OAAcountTool::getOAUserName().isNull());
    EXPECT_TRUE(OAAcountTool::getOAPassWord().isNull());
    EXPECT_TRUE(OAAcountTool::getOAProtocolState().isNull());
    EXPECT_TRUE(OAAcountTool::getConferenceName().isNull());
    EXPECT_TRUE(OAAcountTool::getPushId().isNull());
    // A number has no null, so 0 is the answer when logged out.
    EXPECT_EQ(OAAcountTool::getOAJoinOrgState(), 0);
}

TEST_F(OAAcountToolTest, LoggedInReadsTheStoredReplyAndCredentials)
{
    storeReply(R"({"loginState": 1, "errMsg": "", "userCode": "U100", "userName": "Zhang",
                   "userNum": 7, "userRealName": "张三", "protocolState": "1",
                   "joinOrgState": 3, "roleCode": "R1", "orgCode": "O1", "extra": [1]})");
    // Differs from the reply's "Zhang" in case, which shows below that getOAUserName reads this
    // key and not the reply.
    defaults().setObject("zhang", "OAuserName");
    defaults().setObject(" pass word ", "OApassword");
    ServerConfig::setChat("127.0.0.1", "anlan.local", 5222, "conference.anlan.local");

    // Everything survives a restart of the process.
    platform::SharedInstances::resetAll();
    // Set again after the reset, because the conference name is built from the user name and this
    // conference domain.
    ServerConfig::setChat("127.0.0.1", "anlan.local", 5222, "conference.anlan.local");
    EXPECT_EQ(OAAcountTool::getOAUserCode(), "U100");
    EXPECT_EQ(OAAcountTool::getOAUserRealName(), "张三");
    EXPECT_EQ(OAAcountTool::getOAUserName(), "zhang");
    // Spaces around and inside the password are kept.
    EXPECT_EQ(OAAcountTool::getOAPassWord(), " pass word ");
    EXPECT_EQ(OAAcountTool::getOAProtocolState(), "1");
    EXPECT_EQ(OAAcountTool::getOAJoinOrgState(), 3);
    EXPECT_EQ(OAAcountTool::getConferenceName(), "zhang@conference.anlan.local");
    const LoginReply reply = LoginReply::stored();
    EXPECT_EQ(reply.loginState(), 1);
    EXPECT_EQ(reply.roleCode(), "R1");
    EXPECT_EQ(reply.orgCode(), "O1");
    EXPECT_EQ(reply.userNum().toInt(), 7);
    EXPECT_TRUE(reply.values().contains("extra")); // kept whole
}

TEST_F(OAAcountToolTest, ReplyFieldTypesAsTheServerSendsThem)
{
    struct Case {
        const char *json;
        qint64 joinOrgState;
        QString protocolState; // null: not recognised
    };
    // joinOrgState may be a number or a text, of which the leading digits count: "2abc" gives 2,
    // while null and a list give 0. protocolState is recognised just as the text "0" or "1"; the
    // number 1 and "yes" give null.
    const Case cases[] = {
        {R"({"userCode":"u","joinOrgState":"3","protocolState":"0"})", 3, "0"},
        {R"({"userCode":"u","joinOrgState":3,"protocolState":"1"})", 3, "1"},
        {R"({"userCode":"u","joinOrgState":"2abc","protocolState":1})", 2, QString()},
        {R"({"userCode":"u","joinOrgState":null,"protocolState":"yes"})", 0, QString()},
        {R"({"userCode":"u","joinOrgState":[3],"protocolState":null})", 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        // Each store replaces the previous reply, so the 2 of the third case must not show through
        // in the fourth, which expects 0.
        storeReply(c.json);
        EXPECT_EQ(OAAcountTool::getOAJoinOrgState(), c.joinOrgState);
        EXPECT_EQ(OAAcountTool::getOAProtocolState(), c.protocolState);
        // Qt treats a null and an empty text as equal, so the comparison above cannot tell them
        // apart and null is checked on its own.
        EXPECT_EQ(OAAcountTool::getOAProtocolState().isNull(), c.protocolState.isNull());
    }
}

TEST_F(OAAcountToolTest, StoredReplyWithNullsAndWithoutUserCode)
{
    storeReply(R"({"loginState": 1, "userCode": null, "userRealName": null, "roleCode": null})");
    platform::SharedInstances::resetAll();
    const LoginReply reply = LoginReply::stored();
    // A JSON null survives the restart as a null marker under its key and does not turn into a
    // missing entry.
    EXPECT_TRUE(platform::TaggedJson::isNull(reply.values().value("roleCode")));
    EXPECT_TRUE(OAAcountTool::getOAUserCode().isNull()); // counts as logged out
    EXPECT_TRUE(OAAcountTool::getOAUserRealName().isNull());

    storeReply(R"({"loginState": 0, "errMsg": "密码错误"})");
    EXPECT_TRUE(OAAcountTool::getOAUserCode().isNull());
    // The message of a refused login can be read although the account getters answer nothing.
    EXPECT_EQ(LoginReply::stored().errMsg(), "密码错误");

    storeReply(R"({"userCode": ""})");
    EXPECT_FALSE(OAAcountTool::getOAUserCode().isNull()); // an empty text is still a value
}

TEST_F(OAAcountToolTest, PushIdsAreAnsweredWhetherOrNotLoggedIn)
{
    defaults().setObject("push-user", "user_id");
    defaults().setObject("push-channel", "channel_id");
    EXPECT_EQ(OAAcountTool::getPushId(), "push-user");
    EXPECT_EQ(OAAcountTool::getChannelId(), "push-channel");

    storeReply(R"({"userCode":"u"})");
    // Removing the reply is what logs out here; the push ids live under their own keys and stay.
    LoginReply::remove();
    EXPECT_TRUE(OAAcountTool::getOAUserCode().isNull());
    EXPECT_EQ(OAAcountTool::getPushId(), "push-user");
    EXPECT_EQ(OAAcountTool::getChannelId(), "push-channel");
}

TEST_F(OAAcountToolTest, KeychainItemRemembersTheLastLoginAcrossRestarts)
{
    platform::KeychainItemWrapper item(OAAcountTool::keychainIdentifier());
    EXPECT_EQ(item.objectForKey(platform::kSecAttrAccount).toString(), "");
    EXPECT_EQ(item.objectForKey(platform::kSecValueData).toString(), "");

    item.setObject("Zhang", platform::kSecAttrAccount);
    item.setObject(" 密码 ", platform::kSecValueData);
    platform::SharedInstances::resetAll();
    // A new wrapper after the reset, so the values come from the store and not from the first
    // object's memory.
    platform::KeychainItemWrapper again(OAAcountTool::keychainIdentifier());
    EXPECT_EQ(again.objectForKey(platform::kSecAttrAccount).toString(), "Zhang");
    EXPECT_EQ(again.objectForKey(platform::kSecValueData).toString(), " 密码 ");
    // Items are kept apart by identifier: another one does not see this account.
    EXPECT_EQ(platform::KeychainItemWrapper("other").objectForKey(platform::kSecAttrAccount).toString(), "");

    // The store holds a password, so neither the group nor others may read its file.
    const auto perms = QFileInfo(platform::KeychainItemWrapper::storePath()).permissions();
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

} // namespace
