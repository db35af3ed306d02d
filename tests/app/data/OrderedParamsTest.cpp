/*
 * Covers a parameter list that keeps the order in which it was filled and ends at the first
 * missing value. The rule is checked first on the list alone, then on the bytes a request really
 * sends to the test server by GET and POST. A last test shows that a plain braced list still goes
 * out as a dictionary sorted by key.
 */
#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "data/ServerConfig.h"
#include "support/AppServerFixture.h"
#include "support/Wait.h"

using devserver::Reply;
using testsupport::waitFor;

namespace {

class OrderedParamsTest : public testsupport::AppServerFixture {};

TEST(OrderedParamsCutTest, TheFirstMissingValueLeavesOutItselfAndEveryLaterOne)
{
    struct Case {
        const char *name;
        QVariant third;
        QStringList expectedKeys;
    };
    const Case cases[] = {
        {"all present", QVariant(QStringLiteral("c")), {"a", "b", "c", "d"}},
        {"empty text is a value", QVariant(QStringLiteral("")), {"a", "b", "c", "d"}},
        {"zero is a value", QVariant(0), {"a", "b", "c", "d"}},
        {"no value", QVariant(), {"a", "b"}},
        {"null text", QVariant(QString()), {"a", "b"}},
        {"JSON null", QVariant::fromValue(nullptr), {"a", "b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrderedParams params{{"a", "1"}, {"b", 2}};
        // "d" has a value in all rows; whether it is kept depends on "c" alone. With "c" missing
        // the list ends at "a", "b", and the later add has no effect.
        params.add("c", c.third).add("d", "4");
        QStringList keys;
        for (const auto &pair : params.pairs())
            keys << pair.first;
        EXPECT_EQ(keys, c.expectedKeys);
        // cut() tells that something was left out, which here is exactly when two keys remain.
        EXPECT_EQ(params.cut(), c.expectedKeys.size() == 2);
    }
}

TEST_F(OrderedParamsTest, ParametersGoOnTheWireInTheirOrderAndStopAtTheFirstMissing)
{
    const QString path = QStringLiteral("/getPhecmsColumnListToInterface");
    server().setReply("education", "/qovd_cms" + path, Reply::json(QVariantList{}));
    for (const QString method : {"GET", "POST"}) {
        SCOPED_TRACE(method.toStdString());
        // The server records requests across both rounds, so without clearing them the count of 1
        // below would fail for POST.
        server().clearRequests();
        bool called = false;
        // Keys whose order differs from their alphabetical one, so a dictionary would show.
        OrderedParams params{{"zeta", "一"}, {"alpha", "a&b=c"}, {"mid", QVariant()}, {"beta", "4"}};
        DOVDataService::requestEducationWithURL(path, params, method, [&](const QVariant &) { called = true; });
        ASSERT_TRUE(waitFor([&] { return called; }));
        ASSERT_EQ(server().requestCount(), 1);
        const auto request = server().requests().first();
        // The same encoded text travels in the query for GET and in the body for POST.
        const QByteArray wire = method == "GET" ? request.rawQuery.toUtf8() : request.body;
        // "一" is sent as its three UTF-8 bytes, and "&" and "=" inside a value are escaped, or
        // they would split it into further parameters. "beta" has a value but follows the null
        // "mid", so it is dropped too.
        EXPECT_EQ(wire, QByteArray("zeta=%E4%B8%80&alpha=a%26b%3Dc"));
        const QVariantMap got = method == "GET" ? request.query : request.form;
        EXPECT_EQ(got.size(), 2);
        EXPECT_EQ(got.value("alpha").toString(), "a&b=c");
    }
}

TEST_F(OrderedParamsTest, ABracedListStillMeansADictionary)
{
    server().setReply("cms", "/velt_cms4m/list.action", Reply::json(QVariantMap{{"result", 1}}));
    bool called = false;
    // The pairs are written as b, a and arrive as a, b, because a QVariantMap sorts its keys. A
    // caller that needs its own order has to build an OrderedParams.
    DOVDataService::requestWithURL("/list.action", {{"b", "2"}, {"a", "1"}}, "GET",
                                   [&](const QVariant &) { called = true; });
    ASSERT_TRUE(waitFor([&] { return called; }));
    EXPECT_EQ(server().requests().last().rawQuery, "a=1&b=2");
}

} // namespace
