/*
 * Checks which reply a request gets from the devserver, given the role whose port it arrives on,
 * its method and its literal path. Each test builds addresses from the server's base address for a
 * role, sends requests through the client and compares status and body, in places also the log.
 * Overrides set by a test take precedence over the built-in demo routes until they are cleared. A
 * request that matches neither gets a 404 in JSON but is logged all the same.
 */
#include "HttpClient.h"

#include "support/DevServerFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

using devserver::Reply;

namespace {

class DevServerRoutingTest : public testsupport::DevServerFixture {
protected:
    HttpClient client;
};

// A body that is not a JSON object gives an empty object, so a wrong reply shows up as a failed
// comparison of its values.
QJsonObject jsonObject(const QByteArray &body) { return QJsonDocument::fromJson(body).object(); }

// Five roles share the base path "/" and differ only in their port, so the test checks that ports
// are distinct and that the log names the right role.
TEST_F(DevServerRoutingTest, EveryRoleListensAtItsOwnBaseAddressAndAnswersItsDemoRoute)
{
    struct Case {
        const char *role;
        const char *pathPart;
        const char *method;
        // Whether it starts with a slash matters: the cms base has no trailing slash and needs one
        // here, while the oa base has its own, so that "/userManager" gives a double slash.
        const char *path; // appended to the base address as text
        const char *contentType;
        const char *bodyContains;
    };
    const Case cases[] = {
        {"cms", "/velt_cms4m", "GET", "/city/list.action", "application/json;charset=UTF-8", "\"locationName\":\"北京市\""},
        {"oa", "/velt_oa/", "POST", "/userManager/insertMobileEquipToInterface.action", "application/json;charset=UTF-8", "\"result\":1"},
        {"education", "/qovd_cms/", "POST", "addTerminalOpenTotalToInterface", "application/json;charset=UTF-8", "\"result\":1"},
        // The card store answers a list without a category with an empty list.
        {"card", "/velt_card/", "GET", "card/getShowCardListToInterface.action", "application/json;charset=UTF-8", "[]"},
        {"book", "/velt_book/", "GET", "book/getBookListToInterface.action", "application/json;charset=UTF-8", "\"rows\":[]"},
        {"mainsite", "/", "GET", "", "text/html;charset=UTF-8", "mainsite"},
        {"store", "/", "GET", "", "text/html;charset=UTF-8", "store"},
        {"storelookup", "/", "GET", "lookup?id=123", "application/json;charset=UTF-8", "\"results\":[]"},
        {"push", "/", "GET", "", "application/json;charset=UTF-8", "\"service\":\"push\""},
        {"geocoder", "/", "GET", "", "application/json;charset=UTF-8", "\"service\":\"geocoder\""},
    };
    // Every role needs a row: a role added to the server without one stops the test here.
    ASSERT_EQ(devserver::Roles::names().size(), std::size(cases));
    QSet<quint16> ports;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.role);
        const quint16 port = server().port(c.role);
        ASSERT_NE(port, 0);
        ports.insert(port);
        EXPECT_EQ(server().baseAddress(c.role),
                  QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(c.pathPart)));
        const QUrl url = server().url(c.role, QString::fromUtf8(c.path));
        const HttpResult result = QByteArray(c.method) == "POST" ? client.post(url, "a=1") : client.get(url);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.status, 200) << result.body.toStdString();
        EXPECT_EQ(result.contentType, QByteArray(c.contentType));
        EXPECT_TRUE(result.body.contains(c.bodyContains)) << result.body.toStdString();
    }
    EXPECT_EQ(ports.size(), std::size(cases)) << "every role has a port of its own";
    // One request per row, logged in table order. The indexes 5 and 6 below are the rows of
    // mainsite and store, so moving rows means changing them.
    ASSERT_EQ(server().requestCount(), int(std::size(cases)));
    EXPECT_EQ(server().requests().at(5).role, "mainsite");
    EXPECT_EQ(server().requests().at(6).role, "store");
}

TEST_F(DevServerRoutingTest, TheUserServersRegionListAnswersOneLevelPerParent)
{
    // Returns the region names in the order the server sends them, and the comparison below is by
    // order too. The status check also applies to parents without children, which must answer 200
    // with no rows rather than an error.
    const auto names = [&](const QString &query) {
        const HttpResult result = client.get(server().url("cms", "/city/list.action" + query));
        EXPECT_EQ(result.status, 200);
        QStringList out;
        for (const QJsonValue &row : jsonObject(result.body).value("rows").toArray())
            out << row.toObject().value("locationName").toString();
        return out;
    };
    // The cases walk down one branch: 0 lists the provinces, 330000 the cities of one of them,
    // 330100 the districts of its first city, and 330106 is a district, where the tree ends.
    struct Case {
        const char *name;
        QString query;
        QStringList regions;
    } cases[] = {
        {"no parent: the provinces", "", {"北京市", "上海市", "新疆维吾尔自治区", "浙江省"}},
        {"the provinces by their parent", "?pid=0", {"北京市", "上海市", "新疆维吾尔自治区", "浙江省"}},
        {"a province's cities", "?pid=330000", {"杭州市", "宁波市"}},
        {"another province's cities", "?pid=110000", {"北京市"}},
        {"a city's districts", "?pid=330100", {"西湖区", "上城区"}},
        {"a district has nothing below", "?pid=330106", {}},
        {"an unknown parent", "?pid=999999", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(c.query), c.regions);
    }
    // The form's pid counts as the query's does.
    const HttpResult posted = client.post(server().url("cms", "/city/list.action"), "pid=650000");
    EXPECT_EQ(jsonObject(posted.body).value("rows").toArray().first().toObject().value("locationName").toString(),
              "乌鲁木齐市");
}

TEST_F(DevServerRoutingTest, DoubleSlashPathIsRoutedLiterallyAndUnknownRoutesGet404Json)
{
    // The path is appended to "/velt_oa/" as text, so its leading slash survives as a second one.
    // That is the form under which the demo route is registered.
    const QUrl doubleSlash = server().url("oa", "/userManager/insertMobileEquipToInterface.action");
    const QUrl singleSlash = server().url("oa", "userManager/insertMobileEquipToInterface.action");
    ASSERT_EQ(doubleSlash.path(), "/velt_oa//userManager/insertMobileEquipToInterface.action");

    const HttpResult routed = client.post(doubleSlash, "userCode=u1");
    EXPECT_EQ(routed.status, 200);
    EXPECT_EQ(jsonObject(routed.body).value("result").toInt(), 1);

    const HttpResult single = client.post(singleSlash, "userCode=u1");
    EXPECT_EQ(single.status, 404);
    EXPECT_EQ(single.contentType, "application/json;charset=UTF-8");
    // The 404 repeats the role, method and path it looked for, so a mistyped route can be
    // recognised from the reply alone.
    const QJsonObject notFound = jsonObject(single.body);
    EXPECT_EQ(notFound.value("error").toString(), "no route");
    EXPECT_EQ(notFound.value("role").toString(), "oa");
    EXPECT_EQ(notFound.value("method").toString(), "POST");
    EXPECT_EQ(notFound.value("path").toString(), "/velt_oa/userManager/insertMobileEquipToInterface.action");

    // The demo route is for POST only.
    EXPECT_EQ(client.get(doubleSlash).status, 404);
    // The same path on another role's port is not that role's route.
    const QUrl onCardPort(QStringLiteral("http://127.0.0.1:%1/velt_oa//userManager/insertMobileEquipToInterface.action")
                              .arg(server().port("card")));
    EXPECT_EQ(client.post(onCardPort, "").status, 404);

    // An override on the single-slash path leaves the double-slash one alone.
    server().setReply("oa", "/velt_oa/userManager/insertMobileEquipToInterface.action", Reply::json(QVariantMap{{"single", true}}));
    EXPECT_EQ(client.post(singleSlash, "").body, "{\"single\":true}");
    EXPECT_EQ(jsonObject(client.post(doubleSlash, "").body).value("result").toInt(), 1);

    const QList<devserver::Request> logged = server().requests("oa", "/velt_oa//userManager/insertMobileEquipToInterface.action");
    // The filter needs both role and path to match. It keeps the first routed POST, the GET that
    // got a 404 and the last POST; the request on the card port has the same path but another
    // role, and the single-slash ones have another path.
    ASSERT_EQ(logged.size(), 3); // two POSTs and the GET
    EXPECT_EQ(logged.at(0).method, "POST");
    EXPECT_EQ(logged.at(1).method, "GET");
}

TEST_F(DevServerRoutingTest, ExactMethodWinsOverAnyMethodAndClearingRestoresTheDemoData)
{
    const QString path = "/velt_cms4m/city/list.action";
    // Without a method this is the fallback for the path. GET finds the more exact override below,
    // while POST has none and falls back to this one.
    server().setReply("cms", path, Reply::json("any"));
    server().setReply("cms", "GET", path, Reply::json("get"));
    EXPECT_EQ(client.get(server().url("cms", "/city/list.action")).body, "\"get\"");
    EXPECT_EQ(client.post(server().url("cms", "/city/list.action"), "").body, "\"any\"");
    // A later override for the same key replaces the earlier one.
    server().setReply("cms", "GET", path, Reply::json("get again"));
    EXPECT_EQ(client.get(server().url("cms", "/city/list.action")).body, "\"get again\"");

    server().clearOverrides();
    const HttpResult restored = client.get(server().url("cms", "/city/list.action"));
    // Four rows are the demo provinces again. Had either override survived, the body would be a
    // bare JSON string and the count 0.
    EXPECT_EQ(jsonObject(restored.body).value("rows").toArray().size(), 4) << "the provinces";
}

} // namespace
