/*
 * Checks the teaching catalogue and the points charges of the development server over real HTTP
 * requests. The fixture's helpers each wrap one endpoint with fixed sample fields and return the
 * reply in the form the tests compare: rows, a bare number as text, or an object. The charge tests
 * read the balance through a separate role before and after charging, so a reply that claims
 * success without moving points is noticed. Charges change what the server holds, so the order of
 * check, charge and balance within a test matters.
 */
#include "RoleClient.h"

#include "support/DevServerFixture.h"

#include "devserver/services/PayEndpoints.h"
#include "devserver/services/TeachingEndpoints.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

namespace TeachingEndpoints = devserver::TeachingEndpoints;
using Fields = RoleClient::Fields;

class TeachingServiceTest : public testsupport::DevServerFixture {
protected:
    // Made on the first call and reused for the rest of the test, so that it is built from
    // server() only when a request is wanted.
    RoleClient &client()
    {
        if (!m_client)
            m_client = std::make_unique<RoleClient>(server());
        return *m_client;
    }
    QJsonArray array(const char *path, const Fields &fields) { return client().get(TeachingEndpoints::kCatalogueRole, path, fields).array(); }
    // Pages count from 1. The reply holds "total", the size of the whole column, beside "rows",
    // the items of this page only.
    QJsonObject page(const QString &column, int number, int size = 30)
    {
        return client().get(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kItems, {{"pageSize", QString::number(size)}, {"pageNumber", QString::number(number)},
                                                     {"contentTitle", ""}, {"columnsCode", column}}).object();
    }
    // The bare integer of a per-item points reply, as its body's text.
    QByteArray itemCheck(const QString &user, const QString &item)
    {
        // getRaw() does not look at the status, so a failed request shows up only as a body that
        // differs from the expected digit.
        return client().getRaw(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCheck, {{"userCode", user}, {"moduleType", "01"},
                                                             {"columnCode", "C0101"}, {"articleCode", item}}).body;
    }
    // Posts through its own HttpClient because RoleClient::post() parses the body as a JSON
    // document and returns that, while the callers here compare the bare integer as text. The
    // totalIntegral sent is 5 for every item, yet the fourth item lowers the balance by 10: the
    // amount taken does not follow this field.
    QByteArray itemCharge(const QString &user, const QString &item)
    {
        const HttpResult r = m_http.post(client().url(TeachingEndpoints::kItemPointsRole, TeachingEndpoints::kItemCharge),
                                         RoleClient::form({{"columnName", "安全儿歌第一辑"}, {"moduleName", "安全儿歌"},
                                                           {"moduleType", "01"}, {"articleName", "x"}, {"articleCode", item},
                                                           {"totalIntegral", "5"}, {"userCode", user},
                                                           {"integralDetailType", "2"}, {"columnCode", "C0101"}}));
        return r.body;
    }
    QJsonObject columnCheck(const QString &user, const QString &column)
    {
        return client().get(TeachingEndpoints::kColumnPointsRole, TeachingEndpoints::kColumnCheck, {{"userCode", user}, {"moduleType", "02"}, {"columnCode", column}}).object();
    }
    QJsonObject columnCharge(const QString &user, const QString &column)
    {
        return client().post(TeachingEndpoints::kColumnPointsRole, TeachingEndpoints::kColumnCharge, {{"columnName", "识字第二课"}, {"moduleName", "识字启蒙"},
                                                                {"moduleType", "02"}, {"totalIntegral", "30"}, {"userCode", user},
                                                                {"integralDetailType", "2"}, {"columnCode", column}}).object();
    }
    // Gives -1 when the reply has no numeric userScore, so a failed lookup is not mistaken for an
    // empty account, which is 0.
    int balance(const QString &user)
    {
        using namespace devserver::PayEndpoints;
        return client().get(kUserLevelRole, kUserLevel, {{"userCode", user}}).object().value("userScore").toInt(-1);
    }

private:
    std::unique_ptr<RoleClient> m_client;
    HttpClient m_http;
};

TEST_F(TeachingServiceTest, CatalogueListsAreBareArraysChosenByTheirCode)
{
    struct Case {
        const char *name;
        const char *path;
        Fields fields;
        QStringList codes;
        const char *key;
    };
    // Codes are compared as ordered lists, so the server's order counts too. An unknown or absent
    // code is expected to give an empty array with status 200, not an error.
    const QList<Case> cases{
        {"the first type lists every kind of module", TeachingEndpoints::kModules, {{"moduleType", "00"}}, {"M01", "M02", "M03", "M04"}, "MODULECODE"},
        {"the audio type", TeachingEndpoints::kModules, {{"moduleType", "01"}}, {"M01", "M04"}, "MODULECODE"},
        {"the literacy type", TeachingEndpoints::kModules, {{"moduleType", "02"}}, {"M02"}, "MODULECODE"},
        {"an unknown type", TeachingEndpoints::kModules, {{"moduleType", "99"}}, {}, "MODULECODE"},
        {"no type at all", TeachingEndpoints::kModules, {}, {}, "MODULECODE"},
        {"a literacy module's columns", TeachingEndpoints::kColumns, {{"moduleCode", "M02"}, {"moduleTypeId", "02"}}, {"C0201", "C0202", "C0203"}, "COLUMNSCODE"},
        {"an unknown module", TeachingEndpoints::kColumns, {{"moduleCode", "M99"}}, {}, "COLUMNSCODE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonDocument reply = client().get(TeachingEndpoints::kCatalogueRole, c.path, c.fields);
        // Stops here if the list is wrapped in an object: array() would then be empty and the
        // cases that expect no codes would pass wrongly.
        ASSERT_TRUE(reply.isArray());
        QStringList codes;
        for (const QJsonValue &v : reply.array())
            codes << v.toObject().value(c.key).toString();
        EXPECT_EQ(codes, c.codes);
    }
    const QJsonDocument types = client().get(TeachingEndpoints::kCatalogueRole, TeachingEndpoints::kModuleTypes);
    ASSERT_TRUE(types.isArray());
    // Only a lower bound and the first entry are fixed, so further types can be added without
    // touching this test.
    EXPECT_GE(types.array().size(), 3);
    EXPECT_EQ(types.array().at(0).toObject().value("MODULETYPECODE").toString(), "00");
}

TEST_F(TeachingServiceTest, ItemsComeInPagesOfTheAskedSize)
{
    const QJsonObject first = page("C0101", 1);
    // Forty items at 30 a page: page 1 holds items 1 to 30, page 2 the remaining 10 starting at
    // item 31, and page 3 is empty.
    EXPECT_EQ(first.value("total").toInt(), 40);
    // Fatal, because the next lines read the first row.
    ASSERT_EQ(first.value("rows").toArray().size(), 30);
    EXPECT_EQ(first.value("rows").toArray().at(0).toObject().value("CONTENTCODE").toString(), "C0101-01");
    EXPECT_EQ(first.value("rows").toArray().at(0).toObject().value("CONTENTAUDIO").toString(), "upload/audio/lesson-01.mp3");
    const QJsonArray second = page("C0101", 2).value("rows").toArray();
    ASSERT_EQ(second.size(), 10);
    EXPECT_EQ(second.at(0).toObject().value("CONTENTCODE").toString(), "C0101-31");
    EXPECT_TRUE(page("C0101", 3).value("rows").toArray().isEmpty());
    EXPECT_TRUE(page("C9999", 1).value("rows").toArray().isEmpty());
    // A second column with another size shows that the total belongs to the column asked for.
    EXPECT_EQ(page("C0302", 1).value("total").toInt(), 45);
}

TEST_F(TeachingServiceTest, AnItemChargeLowersTheBalanceOnceAndTheCheckThenSaysBought)
{
    // member01 (U0004) starts with enough points; the fourth item costs 10.
    const int before = balance("U0004");
    // Without this much the charge below would be refused, and the later failures would point at
    // the wrong cause.
    ASSERT_GE(before, 10);
    EXPECT_EQ(itemCheck("U0004", "C0101-04"), "0");
    EXPECT_EQ(itemCharge("U0004", "C0101-04"), "1");
    EXPECT_EQ(balance("U0004"), before - 10);
    EXPECT_EQ(itemCheck("U0004", "C0101-04"), "1");
    EXPECT_EQ(itemCharge("U0004", "C0101-04"), "1") << "a second charge of a bought item costs nothing";
    EXPECT_EQ(balance("U0004"), before - 10);

    struct Case {
        const char *name;
        QString user, item;
        QByteArray check, charge;
    };
    // For a charge, "1" means bought, "0" refused for lack of points and "-1" that the item or the
    // user is not known. The check has no such third value: it answers "0" for an unknown item or
    // user as well.
    const QList<Case> cases{
        {"a free item counts as bought", "U0005", "C0101-01", "1", "1"},
        {"a user without points", "U0005", "C0101-05", "0", "0"},
        {"an unknown item", "U0004", "NOPE", "0", "-1"},
        {"no user", "", "C0101-05", "0", "-1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The check runs before the charge, so it shows the state the case starts from rather than
        // the effect of its own charge.
        EXPECT_EQ(itemCheck(c.user, c.item), c.check);
        EXPECT_EQ(itemCharge(c.user, c.item), c.charge);
    }
    // Neither the free item nor the refused one moved this balance; in particular it did not go
    // below zero.
    EXPECT_EQ(balance("U0005"), 0);
}

TEST_F(TeachingServiceTest, AColumnChargeMarksTheColumnBoughtAndTheCheckShowsPricesAndBalance)
{
    QJsonObject check = columnCheck("U0004", "C0202");
    EXPECT_EQ(check.value("isRead").toString(), "0");
    EXPECT_EQ(check.value("oldUseIntegral").toInt(), 30);
    // The check reports two prices, 30 and 24. The charge below takes 30, the oldUseIntegral one.
    EXPECT_EQ(check.value("newUseIntegral").toInt(), 24);
    const int before = check.value("userIntegral").toInt();
    // The column check and the user level role must report the same points, since the rest of the
    // test mixes the two.
    EXPECT_EQ(before, balance("U0004"));

    EXPECT_EQ(columnCharge("U0004", "C0202").value("result").toInt(), 1);
    EXPECT_EQ(balance("U0004"), before - 30);
    check = columnCheck("U0004", "C0202");
    EXPECT_EQ(check.value("isRead").toString(), "1");

    // sign01 (U0003) has 29 points: one short of the price.
    EXPECT_EQ(columnCheck("U0003", "C0202").value("userIntegral").toInt(), 29);
    const QJsonObject refused = columnCharge("U0003", "C0202");
    // A refusal still comes with status 200, which post() expects; result and errMsg carry the
    // outcome.
    EXPECT_EQ(refused.value("result").toInt(), 0);
    EXPECT_FALSE(refused.value("errMsg").toString().isEmpty());
    EXPECT_EQ(balance("U0003"), 29);
    // An unknown column gives the same 0 as a lack of points, unlike the item charge with its
    // "-1".
    EXPECT_EQ(columnCharge("U0004", "C9999").value("result").toInt(), 0);
}

} // namespace
