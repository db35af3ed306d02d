/*
 * Follows a payment from the order to its effects on the dev server. An order endpoint answers a
 * signed reply, pay() hands that reply to the gateway, and a paid order then shows up in the
 * user's balance, statement and profile or in the donation count. Tests of refusals check that a
 * bad order gets no prepay id and that a refused or cancelled payment adds no points. Placing an
 * order changes no total by itself, so a test that expects one to move has to call pay() first.
 */
#include "RoleClient.h"

#include "support/DevServerFixture.h"

#include "devserver/services/PayEndpoints.h"
#include "devserver/services/PayService.h"
#include "devserver/services/ProfileEndpoints.h"
#include "devserver/services/TeachingEndpoints.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

namespace PayEndpoints = devserver::PayEndpoints;

using Fields = RoleClient::Fields;

class PayServiceTest : public testsupport::DevServerFixture {
protected:
    RoleClient &client()
    {
        // Built on first use and then kept, so the requests of one test share a client.
        if (!m_client)
            m_client = std::make_unique<RoleClient>(server());
        return *m_client;
    }
    // Returns the whole document rather than an object, because some endpoints answer a bare array
    // and a test has to tell the two apart.
    QJsonDocument get(const char *role, const char *path, const Fields &fields = {})
    {
        return client().get(role, path, fields);
    }
    QJsonObject post(const char *role, const char *path, const Fields &fields)
    {
        // A reply that is not an object becomes an empty one, so the checks on its fields fail
        // instead of the call.
        return client().post(role, path, fields).object();
    }
    // Pays an order reply at the gateway as the WeChat kit does; answers "ret".
    int pay(const QJsonObject &reply, const QString &signOverride = {})
    {
        // Sends back the fields the order reply was signed with, unchanged, plus the signature. A
        // test can alter a copy of the reply, or pass another signature, to make the gateway
        // refuse.
        Fields f;
        for (const char *k : {"partnerid", "prepayid", "noncestr", "package"})
            f.append({k, reply.value(k).toString()});
        // The timestamp is a JSON number, for which toString() would give an empty text, so it is
        // formatted apart from the four text fields. The digits must equal those that were signed.
        f.append({"timestamp", QString::number(reply.value("timestamp").toInteger())});
        // An empty override means the reply's own signature is used.
        f.append({"sign", signOverride.isEmpty() ? reply.value("sign").toString() : signOverride});
        // 99 stands for a reply without "ret", so that it cannot be taken for 0 (paid), -1
        // (refused) or -2 (cancelled).
        return post(PayEndpoints::kGatewayRole, PayEndpoints::kGatewayPay, f).value("ret").toInt(99);
    }
    int balance(const QString &user)
    {
        // A missing score reads as -1, which keeps it apart from a real balance of 0.
        return get(PayEndpoints::kUserLevelRole, PayEndpoints::kUserLevel, {{"userCode", user}}).object().value("userScore").toInt(-1);
    }
    QJsonArray statement(const QString &user)
    {
        // One page of 100 rows is more than the tests here create, so the first page is the full
        // statement.
        return get(PayEndpoints::kStatementRole, PayEndpoints::kStatement, {{"userCode", user}, {"pageSize", "100"}, {"pageNumber", "1"}})
            .object().value("rows").toArray();
    }

private:
    std::unique_ptr<RoleClient> m_client;
};

TEST_F(PayServiceTest, PackagesAndLevelsAreBareArrays)
{
    const QJsonDocument packages = get(PayEndpoints::kPackagesRole, PayEndpoints::kPackages);
    ASSERT_TRUE(packages.isArray());
    // The second package is read below, so a shorter list has to end the test here.
    ASSERT_GE(packages.array().size(), 2);
    const QJsonObject first = packages.array().first().toObject();
    EXPECT_EQ(first.value("integralScore").toInt(), 100);
    EXPECT_EQ(first.value("amount").toDouble(), 10);
    // Exact comparison works because 9.9 in the JSON and 9.9 in the source are both parsed to the
    // same nearest double; no arithmetic is done on either.
    EXPECT_EQ(packages.array().at(1).toObject().value("amount").toDouble(), 9.9);
    const QJsonDocument levels = get(PayEndpoints::kLevelsRole, PayEndpoints::kLevels);
    ASSERT_TRUE(levels.isArray());
    EXPECT_EQ(levels.array().first().toObject().value("LEVELNAME").toString(), QStringLiteral("普通会员"));
}

TEST_F(PayServiceTest, EveryOrderEndpointAnswersASignedReply)
{
    struct Case {
        const char *name, *role, *path;
        Fields fields;
    };
    // The five endpoints take different fields for the amount and the buyer, and the donation
    // names no user at all, yet the replies must have one common form.
    const QList<Case> cases{
        {"points", PayEndpoints::kPointsOrderRole, PayEndpoints::kPointsOrder, {{"orderRealAmount", "10"}, {"orderIntegral", "100"}, {"userCode", "U1"}}},
        {"book", PayEndpoints::kBookOrderRole, PayEndpoints::kBookOrder, {{"totalFee", "36.0"}, {"userCode", "U1"}, {"bodys", "{}"}, {"detail", "书"}}},
        {"donation", PayEndpoints::kDonationOrderRole, PayEndpoints::kDonationOrder, {{"totalFee", "5"}, {"detail", "爱心捐助"}}},
        {"contest", PayEndpoints::kContestOrderRole, PayEndpoints::kContestOrder, {{"totalFee", "30"}, {"eventCode", "E1"}, {"userCode", "U1"}}},
        {"guidance", PayEndpoints::kGuidanceOrderRole, PayEndpoints::kGuidanceOrder, {{"totalFee", "80"}, {"eventCode", "E1"}, {"userCode", "U1"}, {"expertCode", "3"}}},
    };
    // Filled across the whole loop, so a prepay id must be unique among the endpoints and not just
    // within one of them.
    QSet<QString> prepayIds;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject reply = post(c.role, c.path, c.fields);
        EXPECT_EQ(reply.value("appid").toString(), QString::fromLatin1(PayEndpoints::kAppId));
        EXPECT_EQ(reply.value("partnerid").toString(), QString::fromLatin1(PayEndpoints::kPartnerId));
        EXPECT_EQ(reply.value("package").toString(), "Sign=WXPay");
        // Qt reports every JSON number as a double, so this fails if the timestamp is sent as
        // text.
        EXPECT_TRUE(reply.value("timestamp").isDouble());
        const QString prepay = reply.value("prepayid").toString();
        EXPECT_FALSE(prepay.isEmpty());
        EXPECT_FALSE(prepayIds.contains(prepay));
        prepayIds.insert(prepay);
        // Recomputes the signature from the reply's own values, with the timestamp as decimal
        // text. The map is ordered by key, so the order in which the fields are listed here has no
        // effect on the result.
        const QVariantMap signedFields{{"partnerid", reply.value("partnerid").toString()}, {"prepayid", prepay},
                                       {"noncestr", reply.value("noncestr").toString()},
                                       {"timestamp", QString::number(reply.value("timestamp").toInteger())},
                                       {"package", "Sign=WXPay"}};
        EXPECT_EQ(reply.value("sign").toString(), devserver::PayService::sign(signedFields));
    }
}

TEST_F(PayServiceTest, OrdersOfTheWrongShapeAreRefusedAndRecordNothing)
{
    struct Case {
        const char *name;
        Fields fields;
    };
    const QList<Case> cases{
        {"no user", {{"orderRealAmount", "10"}, {"orderIntegral", "100"}}},
        {"amount not a number", {{"orderRealAmount", "十元"}, {"orderIntegral", "100"}, {"userCode", "U1"}}},
        {"amount zero", {{"orderRealAmount", "0"}, {"orderIntegral", "100"}, {"userCode", "U1"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject reply = post(PayEndpoints::kPointsOrderRole, PayEndpoints::kPointsOrder, c.fields);
        // The default of -1 makes a reply without "result" fail, where toInt() alone would read it
        // as the expected 0.
        EXPECT_EQ(reply.value("result").toInt(-1), 0);
        EXPECT_FALSE(reply.contains("prepayid"));
    }
    EXPECT_EQ(balance("U1"), 0);
}

TEST_F(PayServiceTest, ABookOrderNeedsABodyThatIsAJsonObject)
{
    struct Case {
        const char *name;
        const char *bodys;
        bool taken;
    };
    // The text must parse as JSON and be an object at the top. The array and the number are valid
    // JSON and still refused, while an empty object is enough to be accepted.
    const QList<Case> cases{
        {"one commodity", R"({"uID": "U1", "cmdts": [{"cmCode": "SP1", "count": "1"}]})", true},
        {"not JSON", "uID=U1", false},
        {"an array", R"([{"cmCode": "SP1"}])", false},
        {"an empty object", "{}", true},
        {"a number", "7", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject reply = post(PayEndpoints::kBookOrderRole, PayEndpoints::kBookOrder,
                                       {{"totalFee", "30.0"}, {"userCode", "U1"}, {"bodys", c.bodys}, {"detail", "书"}});
        // A reply carries either a prepay id or a result, never both, so the two checks are exact
        // opposites.
        EXPECT_EQ(reply.contains("prepayid"), c.taken);
        EXPECT_EQ(reply.contains("result"), !c.taken);
    }
}

TEST_F(PayServiceTest, TheStatementIsPagedNewestFirst)
{
    // Each order is paid before the next is placed, which makes 10 the oldest row and 30 the
    // newest, whether rows are ordered by order or by payment.
    for (const char *points : {"10", "20", "30"}) {
        const QJsonObject reply = post(PayEndpoints::kPointsOrderRole, PayEndpoints::kPointsOrder,
                                       {{"orderRealAmount", "1"}, {"orderIntegral", points}, {"userCode", "U20"}});
        ASSERT_EQ(pay(reply), 0);
    }
    // Returns the points on one page and checks on the way that the total stays 3, whatever page
    // is asked for, including one past the end.
    const auto page = [this](const char *size, const char *number) {
        const QJsonObject o = get(PayEndpoints::kStatementRole, PayEndpoints::kStatement, {{"userCode", "U20"}, {"pageSize", size}, {"pageNumber", number}}).object();
        EXPECT_EQ(o.value("total").toInt(), 3);
        QList<int> points;
        for (const QJsonValue &row : o.value("rows").toArray())
            points << row.toObject().value("TOTALINTEGRAL").toInt();
        return points;
    };
    // With a page size of 2 the three rows split into 30 and 20, then 10, then nothing. The last
    // call below falls back to size 1 and page 1, which leaves just the newest row.
    EXPECT_EQ(page("2", "1"), (QList<int>{30, 20}));
    EXPECT_EQ(page("2", "2"), (QList<int>{10}));
    EXPECT_EQ(page("2", "3"), QList<int>{});
    EXPECT_EQ(page("100", "1"), (QList<int>{30, 20, 10}));
    EXPECT_EQ(page("x", "0"), (QList<int>{30})) << "a size or number that is no positive number counts as 1";
}

TEST_F(PayServiceTest, APaidRechargeRaisesTheBalanceAndAddsAStatementRow)
{
    EXPECT_EQ(balance("U7"), 0);
    EXPECT_TRUE(statement("U7").isEmpty());
    const QJsonObject reply = post(PayEndpoints::kPointsOrderRole, PayEndpoints::kPointsOrder,
                                   {{"orderRealAmount", "10"}, {"orderIntegral", "100"}, {"userCode", "U7"}});
    EXPECT_EQ(pay(reply), 0);
    EXPECT_EQ(balance("U7"), 100);
    const QJsonArray rows = statement("U7");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().toObject().value("INTEGRALDETAILTYPE").toInt(), 1);
    EXPECT_EQ(rows.first().toObject().value("TOTALINTEGRAL").toInt(), 100);
    // The same reply still carries a valid signature, so this refusal comes from the order being
    // paid already. The balance must stay at 100 and not become 200.
    EXPECT_EQ(pay(reply), -1) << "an order is paid once";
    EXPECT_EQ(balance("U7"), 100);
    EXPECT_TRUE(statement("U8").isEmpty()) << "another user's statement is untouched";
}

// The profile's 积分 and the buy prompts' balance are one total, before and after a charge
// and a recharge: the profile reads the ledger.
TEST_F(PayServiceTest, TheProfileReportsTheLedgersTotalAfterAChargeAndARecharge)
{
    namespace Profile = devserver::ProfileEndpoints;
    namespace Teaching = devserver::TeachingEndpoints;
    // Checks the user code in the reply as well, so that a profile of somebody else cannot supply
    // the right number by chance.
    const auto profilePoints = [this](const char *user) {
        const QJsonObject profile = get("cms", Profile::kView, {{"userCode", user}}).object();
        EXPECT_EQ(profile.value("userCode").toString(), user);
        return profile.value("integral").toInt(-1);
    };
    struct Case {
        const char *name;
        const char *user;
        // The points the demo data gives the user before the test does anything.
        int seeded;
    } cases[] = {{"member01", "U0004", 300}, {"sign01", "U0003", 29}, {"join01, never given points", "U0002", 0}};
    // Both sources must agree before any change; otherwise a later match could not be put down to
    // the ledger.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(balance(c.user), c.seeded);
        EXPECT_EQ(profilePoints(c.user), c.seeded);
    }

    // A 30-point literacy column charged to member01.
    const QJsonObject charged = post(Teaching::kColumnPointsRole, Teaching::kColumnCharge,
                                     {{"columnName", "识字第二课"}, {"moduleName", "识字启蒙"}, {"moduleType", "02"},
                                      {"totalIntegral", "30"}, {"userCode", "U0004"}, {"integralDetailType", "2"},
                                      {"columnCode", "C0202"}});
    // The sums below build on this charge, so the test ends if it was refused: 300 - 30 = 270.
    ASSERT_EQ(charged.value("result").toInt(), 1);
    EXPECT_EQ(balance("U0004"), 270);
    EXPECT_EQ(profilePoints("U0004"), 270);

    // A paid recharge of 100.
    ASSERT_EQ(pay(post(PayEndpoints::kPointsOrderRole, PayEndpoints::kPointsOrder,
                       {{"orderRealAmount", "10"}, {"orderIntegral", "100"}, {"userCode", "U0004"}})), 0);
    // The recharge is added to what the charge left, 270 + 100 = 370, and not to the seeded 300.
    EXPECT_EQ(balance("U0004"), 370);
    EXPECT_EQ(profilePoints("U0004"), 370);
    EXPECT_EQ(profilePoints("U0003"), 29) << "another user's total is untouched";
}

TEST_F(PayServiceTest, TheGatewayRefusesBadSignaturesAndHonoursACancel)
{
    const Fields order{{"orderRealAmount", "9.9"}, {"orderIntegral", "99"}, {"userCode", "U9"}};
    const QJsonObject reply = post(PayEndpoints::kPointsOrderRole, PayEndpoints::kPointsOrder, order);
    // Replaces the signature and leaves the order as it is. The refusal must not use up the order,
    // since the same reply is paid successfully at the end.
    EXPECT_EQ(pay(reply, "0000"), -1);
    QJsonObject tampered = reply;
    // The prepay id is one of the signed fields, so changing it while keeping the old signature
    // has to be refused.
    tampered.insert("prepayid", "wx9999999999");
    EXPECT_EQ(pay(tampered), -1);
    // Sets the answer for the next payment. It is posted after the two refused attempts, so the
    // following well-signed payment is the one that meets it.
    post(PayEndpoints::kGatewayRole, PayEndpoints::kGatewayNextOutcome, {{"ret", "-2"}});
    EXPECT_EQ(pay(reply), -2);
    // Covers the three failed attempts together: two refusals and the cancel have added no points.
    EXPECT_EQ(balance("U9"), 0);
    EXPECT_EQ(pay(reply), 0) << "the cancel applied to one payment only";
    EXPECT_EQ(balance("U9"), 99);
}

TEST_F(PayServiceTest, TheDonationCountRisesWithEachPaidDonation)
{
    const auto count = [this] {
        // Read raw because the endpoint answers the bare number as text, not a JSON object.
        const HttpResult r = client().getRaw(PayEndpoints::kDonationCountRole, PayEndpoints::kDonationCount);
        return r.body;
    };
    EXPECT_EQ(count(), "0");
    // Both orders are placed before the count is read again, so a count that rose with the order
    // would already show 2.
    const QJsonObject first = post(PayEndpoints::kDonationOrderRole, PayEndpoints::kDonationOrder, {{"totalFee", "5"}, {"detail", "爱心捐助"}});
    const QJsonObject second = post(PayEndpoints::kDonationOrderRole, PayEndpoints::kDonationOrder, {{"totalFee", "1"}, {"detail", "爱心捐助"}});
    EXPECT_EQ(count(), "0") << "unpaid orders do not count";
    EXPECT_EQ(pay(first), 0);
    EXPECT_EQ(pay(second), 0);
    EXPECT_EQ(count(), "2");
}

TEST_F(PayServiceTest, TheRechargePageIsHtml)
{
    const HttpResult r = client().getRaw(PayEndpoints::kRechargePageRole, PayEndpoints::kRechargePage);
    EXPECT_EQ(r.status, 200);
    // Compares the start only, which leaves room for a charset after the media type.
    EXPECT_TRUE(r.contentType.startsWith("text/html"));
    EXPECT_TRUE(r.body.contains("<h1>积分充值</h1>"));
}

} // namespace
