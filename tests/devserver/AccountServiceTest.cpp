/*
 * Runs the devserver's account services over real HTTP: login, registration, the organisation
 * tree, applying to an organisation and signing the protocol. The helpers encode the fields, send
 * the request to the server of the given role, expect status 200 and hand back the parsed JSON, so
 * refusals are read from the body. Requests change the server's state within a test, and later
 * logins are used to observe that change. The order of calls in the registration and organisation
 * tests therefore matters.
 */
#include "HttpClient.h"

#include "support/DevServerFixture.h"

#include "devserver/services/GeocoderEndpoints.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {

class AccountServiceTest : public testsupport::DevServerFixture {
protected:
    HttpClient client;

    // Values are percent-encoded before they go into the query, because QUrlQuery leaves a plus
    // sign as it is and a form reader takes that for a space. With this, "a+b" travels as "a%2Bb".
    // Names are not encoded, so they have to be plain ones.
    static QByteArray form(const QList<QPair<QString, QString>> &fields)
    {
        QUrlQuery q;
        for (const auto &f : fields)
            q.addQueryItem(f.first, QString::fromUtf8(QUrl::toPercentEncoding(f.second)));
        return q.toString(QUrl::FullyEncoded).toUtf8();
    }
    // A refused request also answers 200, so the status check holds for good and bad input alike.
    // A body that is no JSON object comes back as an empty object.
    QJsonObject post(const char *role, const QString &path, const QList<QPair<QString, QString>> &fields)
    {
        const HttpResult r = client.post(server().url(role, path), form(fields));
        EXPECT_EQ(r.status, 200) << path.toStdString();
        return QJsonDocument::fromJson(r.body).object();
    }
    // Asks the "oa" server in each case and returns the whole document, since some routes answer
    // an array and others an object.
    QJsonDocument get(const QString &path, const QList<QPair<QString, QString>> &fields = {})
    {
        QString p = path;
        if (!fields.isEmpty())
            p += "?" + QString::fromUtf8(form(fields));
        const HttpResult r = client.get(server().url("oa", p));
        EXPECT_EQ(r.status, 200) << path.toStdString();
        return QJsonDocument::fromJson(r.body);
    }
    QJsonObject login(const char *role, const QString &name, const QString &password)
    {
        const QString path = QStringLiteral("/retailUserManager/userLoginToInterface.action");
        return post(role, path, {{"userName", name}, {"password", password}});
    }
    // The fields other than name and password are fixed and complete, so a refusal in the tests
    // comes from the two that vary.
    static QList<QPair<QString, QString>> registration(const QString &name, const QString &pass)
    {
        return {{"userName", name},   {"userPass", pass},       {"userRealName", "周同学"},
                {"province", "北京市"}, {"city", "北京市"},      {"district", "东城区"},
                {"schoolName", "一中"}, {"startSchoolYear", "2010"}};
    }
};

// The services read the data folder the server is given, not the source tree's: a folder
// whose users and places differ answers with its own.
TEST_F(AccountServiceTest, ServicesReadTheDataFolderTheServerIsGiven)
{
    // The changes go into a copy, which leaves the shared demo data untouched for other tests.
    const QString dir = copyDemoData();
    // The file object closes at the end of each call, so the content is on disk before the server
    // starts. A failed ASSERT leaves the lambda alone and not the test.
    auto rewrite = [&](const QString &relative, const QJsonDocument &doc) {
        QFile file(dir + "/" + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(doc.toJson());
    };
    rewrite("demo-users.json", QJsonDocument(QJsonObject{{"users", QJsonArray{QJsonObject{
        {"userName", "folderUser"}, {"password", "pw1234"}, {"userCode", "F0001"},
        {"userRealName", "目录用户"}, {"joinOrgState", 0}, {"protocolState", "0"}}}}}));
    rewrite("geocoder/places.json", QJsonDocument(QJsonArray{QJsonObject{
        {"lat", 10.0}, {"lng", 20.0}, {"province", "测试省"}, {"city", "测试市"}, {"district", "测试区"}}}));
    // Both files are rewritten before this point, and the folder is set before startServer is
    // called, so the new server sees the changed data from its first request.
    devserver::DevServer::Options options = serverOptions();
    options.dataDir = dir;
    startServer(options);
    ASSERT_EQ(server().dataDir(), dir);

    EXPECT_EQ(login("cms", "folderUser", "pw1234")["userCode"].toString(), "F0001");
    // member01 exists in the default data but not in the rewritten list, so a successful login
    // would mean that the wrong folder was read.
    EXPECT_NE(login("cms", "member01", "123456")["loginState"].toInt(), 1) << "the source tree's users are not read";

    QUrl url = server().url("geocoder", devserver::GeocoderEndpoints::kReverse);
    // The location is latitude first, then longitude, matching lat 10 and lng 20 in the rewritten
    // places.
    url.setQuery("ak=k&location=10.0,20.0&output=json");
    const QJsonObject place = QJsonDocument::fromJson(client.get(url).body).object();
    EXPECT_EQ(place["result"].toObject()["addressComponent"].toObject()["province"].toString(), "测试省");
}

// The demo users stand for the four office states (two office members, so mail has a
// second party); both servers answer the same login.
TEST_F(AccountServiceTest, DemoUsersLogInOnBothServersWithTheirOfficeStates)
{
    // The expected values are read from the same file that the server uses, so the replies are
    // compared with the data and not with copies kept in the test.
    QFile file(devserver::DevServer::defaultDataDir() + "/demo-users.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray users = QJsonDocument::fromJson(file.readAll()).object().value("users").toArray();
    ASSERT_EQ(users.size(), 5);
    QSet<int> joinStates;
    for (const QJsonValue &u : users) {
        const QJsonObject user = u.toObject();
        SCOPED_TRACE(user["userName"].toString().toStdString());
        for (const char *role : {"cms", "oa"}) {
            const QJsonObject reply = login(role, user["userName"].toString(), user["password"].toString());
            EXPECT_EQ(reply["loginState"].toInt(), 1) << role;
            EXPECT_EQ(reply["userCode"], user["userCode"]);
            EXPECT_EQ(reply["joinOrgState"].toInt(), user["joinOrgState"].toInt());
            EXPECT_EQ(reply["protocolState"], user["protocolState"]);
            // The protocol state is a string in the reply while the join state is compared as a
            // number. A client that reads one like the other would get the wrong value.
            EXPECT_TRUE(reply["protocolState"].isString());
            EXPECT_EQ(reply["userRealName"], user["userRealName"]);
        }
        // Packs the two states into one number, the join state as tens and the protocol state as
        // units: joined (3) and signed (1) gives 31. Five users give four values because the two
        // members fall together in the set.
        joinStates.insert(user["joinOrgState"].toInt() * 10 + user["protocolState"].toString().toInt());
    }
    // pending, to join, to sign, member
    EXPECT_EQ(joinStates, (QSet<int>{10, 0, 30, 31}));

    // A wrong password, an unknown name and empty fields all get the same message, so the reply
    // does not tell which part was wrong.
    for (const auto &bad : QList<QPair<QString, QString>>{{"member01", "wrong1"}, {"nobody", "123456"}, {"", ""}}) {
        SCOPED_TRACE((bad.first + "/" + bad.second).toStdString());
        const QJsonObject reply = login("cms", bad.first, bad.second);
        EXPECT_EQ(reply["loginState"].toInt(), 0);
        EXPECT_EQ(reply["errMsg"].toString(), "用户名或密码错误");
    }
}

TEST_F(AccountServiceTest, RegistrationThenLoginAndDuplicateOrBadInputRefused)
{
    const QString path = "/retailUserManager/userRegToInterface.action";
    // Shows that the account does not exist beforehand, so the later login can succeed through the
    // registration alone.
    EXPECT_EQ(login("cms", "newuser1", "abc123")["loginState"].toInt(), 0);
    QJsonObject reply = post("cms", path, registration("NewUser1", "abc123"));
    EXPECT_EQ(reply["result"].toInt(), 1);
    // The login sends the name lower-cased.
    reply = login("cms", "newuser1", "abc123");
    // Names match without regard to case, but the reply returns the spelling used at registration.
    // A new user starts with join state 0 and protocol state "0", the "to join" state of the demo
    // users.
    EXPECT_EQ(reply["loginState"].toInt(), 1);
    EXPECT_EQ(reply["userName"].toString(), "NewUser1");
    EXPECT_EQ(reply["userRealName"].toString(), "周同学");
    EXPECT_EQ(reply["joinOrgState"].toInt(), 0);
    EXPECT_EQ(reply["protocolState"].toString(), "0");
    EXPECT_FALSE(reply["userCode"].toString().isEmpty());

    struct Case { QString name, pass; const char *why; };
    // The first case differs from the registered NewUser1 in case alone and still counts as taken.
    // The name okname is never accepted here, so its repeated use cannot run into the duplicate
    // message and each reply shows the password's own problem.
    const Case refused[] = {
        {"newuser1", "abc123", "用户名已存在"},
        {"12345", "abc123", "用户名格式不正确"},
        {"_abcd", "abc123", "用户名格式不正确"},
        {"okname", "abc12", "密码格式不正确"},
        {"okname", "!abc123", "密码格式不正确"},
        {"okname", "abcdefghi", "密码格式不正确"},
        {"okname", "", "请确保信息填写完整"},
    };
    for (const Case &c : refused) {
        reply = post("cms", path, registration(c.name, c.pass));
        EXPECT_EQ(reply["result"].toInt(), 0) << c.name.toStdString() << "/" << c.pass.toStdString();
        EXPECT_EQ(reply["errMsg"].toString(), QString::fromUtf8(c.why));
    }
}

TEST_F(AccountServiceTest, OrganisationTreeRolesApplyAndSign)
{
    const QString orgs = "/organizationManager/getOrgListToInterface.action";
    // Without a code the route answers the top level; with one it answers that organisation's
    // direct children. The test walks down three levels this way, taking the first entry of each.
    const QJsonArray top = get(orgs).array();
    ASSERT_FALSE(top.isEmpty());
    const QString first = top[0].toObject()["orgCode"].toString();
    // One request gives one level: entries carry no nested children, so a client has to ask again
    // for the next level.
    EXPECT_FALSE(top[0].toObject().contains("children"));
    const QJsonArray level2 = get(orgs, {{"orgCode", first}}).array();
    ASSERT_FALSE(level2.isEmpty());
    EXPECT_EQ(level2[0].toObject()["parentCode"].toString(), first);
    const QString school = level2[0].toObject()["orgCode"].toString();
    const QJsonArray leaves = get(orgs, {{"orgCode", school}}).array();
    ASSERT_FALSE(leaves.isEmpty());
    const QString leaf = leaves[0].toObject()["orgCode"].toString();
    // A leaf and an unknown code both give an empty array, so the answer alone does not tell them
    // apart.
    EXPECT_TRUE(get(orgs, {{"orgCode", leaf}}).array().isEmpty());
    EXPECT_TRUE(get(orgs, {{"orgCode", "nope"}}).array().isEmpty());

    const QJsonArray roles = get("/roleManager/getRoleListToInterface.action", {{"orgCode", leaf}}).array();
    ASSERT_FALSE(roles.isEmpty());
    const QString role = roles[0].toObject()["roleCode"].toString();

    const QString apply = "/organizationManager/applyOrganizationToInterface.action";
    // join01 (U0002) may apply; afterwards the login reports the review.
    EXPECT_EQ(get(apply, {{"userCode", "U0002"}, {"orgCode", leaf}}).object()["result"].toInt(), 0);
    // The attempt above lacked a role and was refused without leaving an application behind, so
    // this complete one is accepted. The join state then becomes 1, under review, and the
    // identical request after it is refused.
    EXPECT_EQ(get(apply, {{"userCode", "U0002"}, {"orgCode", leaf}, {"roleCode", role}}).object()["result"].toInt(), 1);
    EXPECT_EQ(login("oa", "join01", "123456")["joinOrgState"].toInt(), 1);
    EXPECT_EQ(get(apply, {{"userCode", "U0002"}, {"orgCode", leaf}, {"roleCode", role}}).object()["result"].toInt(), 0);

    const QString sign = "/protocolManager/signProtocolToInterface.action";
    // U0002 is still under review at this point, which is not enough to sign. U0003, who logs in
    // as sign01, has joined without signing and is accepted.
    EXPECT_EQ(post("oa", sign, {{"userCode", "U0002"}})["result"].toInt(), 0); // not a member
    EXPECT_EQ(post("oa", sign, {})["result"].toInt(), 0);
    EXPECT_EQ(post("oa", sign, {{"userCode", "U0003"}})["result"].toInt(), 1);
    // A fresh login shows that the signature was stored and not merely acknowledged.
    EXPECT_EQ(login("oa", "sign01", "123456")["protocolState"].toString(), "1");

    // The text of the protocol is available without naming a user.
    EXPECT_FALSE(get("/protocolManager/getProtocolToInterface.action").object()["protocolContent"].toString().isEmpty());
}

} // namespace
