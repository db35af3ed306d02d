/*
 * Exercises the store and card roles over HTTP: commodity pages, the card catalogue, and charges
 * against a user's points. The requests go through get() and post(), which share one lazily made
 * RoleClient. The list tests only read demo data, whereas the charge test changes server state
 * step by step, so its requests must keep their order. Codes for follow-up requests are taken from
 * earlier replies where possible, not written into the test.
 */
#include "RoleClient.h"

#include "support/DevServerFixture.h"

#include "devserver/services/CardStoreEndpoints.h"
#include "devserver/services/PayEndpoints.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

namespace CardStoreEndpoints = devserver::CardStoreEndpoints;
using Fields = RoleClient::Fields;

class CardStoreServiceTest : public testsupport::DevServerFixture {
protected:
    RoleClient &client()
    {
        // Both helpers below come through here, so a test talks to the server with a single
        // client.
        if (!m_client)
            m_client = std::make_unique<RoleClient>(server());
        return *m_client;
    }
    // Returns the document, as some replies are objects and others, such as the catalogue, bare
    // arrays; post() expects an object.
    QJsonDocument get(const char *role, const char *path, const Fields &fields = {}) { return client().get(role, path, fields); }
    QJsonObject post(const char *role, const char *path, const Fields &fields) { return client().post(role, path, fields).object(); }

private:
    std::unique_ptr<RoleClient> m_client;
};

// Fifteen commodities at ten a page give 10, then 5, then a null "rows"; the total stays 15 even
// past the end.
TEST_F(CardStoreServiceTest, TheStoreListsFifteenCommoditiesInPagesAndNullRowsPastTheEnd)
{
    struct Case {
        const char *name;
        const char *page;
        int rows; // -1: "rows" is null
    };
    for (const Case &c : {Case{"first page", "1", 10}, Case{"second page", "2", 5}, Case{"past the end", "3", -1}}) {
        const QJsonObject reply = get(CardStoreEndpoints::kStoreRole, CardStoreEndpoints::kCommodityList, {{"pageNumber", c.page}, {"pageSize", "10"}}).object();
        EXPECT_EQ(reply.value("total").toInt(), 15) << c.name;
        // toArray() turns null into an empty array, so a size check could not tell null from [].
        // The null has to be asked for directly.
        if (c.rows < 0)
            EXPECT_TRUE(reply.value("rows").isNull()) << c.name;
        else
            EXPECT_EQ(reply.value("rows").toArray().size(), c.rows) << c.name;
    }
    const QJsonObject first = get(CardStoreEndpoints::kStoreRole, CardStoreEndpoints::kCommodityList, {{"pageNumber", "1"}, {"pageSize", "10"}})
                                  .object().value("rows").toArray().first().toObject();
    const QJsonObject detail = get(CardStoreEndpoints::kStoreRole, CardStoreEndpoints::kCommodityInfo, {{"commodityCode", first.value("commodityCode").toString()}})
                                   .object().value("commodity").toObject();
    // Compares whole objects: the info reply must carry the same keys and values as the list row
    // for that code.
    EXPECT_EQ(detail, first);
    EXPECT_TRUE(get(CardStoreEndpoints::kStoreRole, CardStoreEndpoints::kCommodityInfo, {{"commodityCode", "NOPE"}}).object().value("commodity").isNull());
    // The detail page of each commodity is a page of its own with a picture.
    const HttpResult page = client().getRaw(CardStoreEndpoints::kStoreRole, ("/" + detail.value("mDetailUrl").toString().toStdString()).c_str());
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("<img")) << page.body.constData();
}

TEST_F(CardStoreServiceTest, TheCatalogueAndCardListsPageTheDemoCategories)
{
    const QJsonArray catalogue = get(CardStoreEndpoints::kCardRole, CardStoreEndpoints::kCatalogue).array();
    ASSERT_GE(catalogue.size(), 3);
    // Collected over the whole catalogue: the demo data must hold at least one count sent as text,
    // one sent as a number, and one thumbUrl with a leading slash, so that clients meet all three
    // forms.
    bool countAsText = false, countAsNumber = false, slashThumb = false;
    QString bigCode;
    for (const QJsonValue &c : catalogue) {
        const QJsonObject category = c.toObject();
        countAsText |= category.value("cardCount").isString();
        countAsNumber |= category.value("cardCount").isDouble();
        for (const QJsonValue &e : category.value("cardList").toArray())
            slashThumb |= e.toObject().value("thumbUrl").toString().startsWith('/');
        // Goes through QVariant because the count may be text or a number; QJsonValue::toInt()
        // would give 0 for text.
        if (category.value("cardCount").toVariant().toInt() == 350)
            bigCode = category.value("cardList").toArray().first().toObject().value("categoryCode").toString();
    }
    EXPECT_TRUE(countAsText && countAsNumber && slashThumb);
    // The requests below need this code; without a category of 350 cards they would ask for
    // nothing useful.
    ASSERT_FALSE(bigCode.isEmpty());
    struct Case {
        const char *name;
        const char *page;
        int rows;
    };
    // 350 cards at 300 a page leave 50 for page 2. Past the end the size is 0.
    for (const Case &c : {Case{"page 1", "1", 300}, Case{"page 2", "2", 50}, Case{"page 3", "3", 0}}) {
        const QJsonObject reply = get(CardStoreEndpoints::kCardRole, CardStoreEndpoints::kCardList, {{"pageSize", "300"}, {"pageNumber", c.page}, {"categoryCode", bigCode}}).object();
        EXPECT_EQ(reply.value("rows").toArray().size(), c.rows) << c.name;
    }
    // This reply is a bare array and is capped by pageSize: 200 of the 350 cards.
    const QJsonArray cards = get(CardStoreEndpoints::kCardRole, CardStoreEndpoints::kShowCards,
                                 {{"createTime", "0"}, {"direction", "p"}, {"categoryCode", bigCode}, {"pageSize", "200"}}).array();
    ASSERT_EQ(cards.size(), 200);
    EXPECT_FALSE(cards[0].toObject().value("videoUrl").toString().isEmpty());
    // A card without a video leaves the key out instead of sending it empty.
    EXPECT_FALSE(cards[1].toObject().contains("videoUrl"));
    EXPECT_TRUE(cards[0].toObject().value("imgSound").toString().startsWith("upload/audio/card-"));
}

// The same charge is sent before and after the grant, so only the balance can change its result.
// With 15 points granted and 5 left afterwards, the charge took 10.
TEST_F(CardStoreServiceTest, AChargeLowersThePointsBalanceOnceItCoversThePrice)
{
    EXPECT_EQ(get(CardStoreEndpoints::kCardRole, CardStoreEndpoints::kNeedPoints).object().value("result").toString(), "1");
    const Fields user{{"userCode", "U-card"}};
    QJsonObject state = get(CardStoreEndpoints::kCardRole, CardStoreEndpoints::kPaidState, user).object();
    EXPECT_EQ(state.value("result").toString(), "0");
    EXPECT_EQ(state.value("userIntegral").toInt(), 0);
    EXPECT_EQ(state.value("newUseIntegral").toInt(), CardStoreEndpoints::kCardPrice);
    const Fields charge{{"integralDetailType", "2"}, {"userCode", "U-card"}};
    EXPECT_EQ(post(CardStoreEndpoints::kCardRole, CardStoreEndpoints::kCharge, charge).value("result").toString(), "0") << "no points yet";
    // The reply is not looked at; the charge that follows shows whether the points arrived.
    post(CardStoreEndpoints::kCardRole, CardStoreEndpoints::kGrantPoints, {{"userCode", "U-card"}, {"points", "15"}});
    EXPECT_EQ(post(CardStoreEndpoints::kCardRole, CardStoreEndpoints::kCharge, charge).value("result").toString(), "1");
    state = get(CardStoreEndpoints::kCardRole, CardStoreEndpoints::kPaidState, user).object();
    // "result" has turned from "0" to "1" through the charge, not through the grant alone being
    // visible here.
    EXPECT_EQ(state.value("result").toString(), "1");
    EXPECT_EQ(state.value("userIntegral").toInt(), 5);
    // The points of the teaching screens are the same balance.
    using namespace devserver::PayEndpoints;
    EXPECT_EQ(get(kUserLevelRole, kUserLevel, user).object().value("userScore").toInt(), 5);
    EXPECT_EQ(post(CardStoreEndpoints::kCardRole, CardStoreEndpoints::kCharge, {{"integralDetailType", "2"}, {"userCode", ""}}).value("result").toString(), "0");
    // Changed last, so the charges above all ran under the first value, "1".
    post(CardStoreEndpoints::kCardRole, CardStoreEndpoints::kSetNeedPoints, {{"result", "2"}});
    EXPECT_EQ(get(CardStoreEndpoints::kCardRole, CardStoreEndpoints::kNeedPoints).object().value("result").toString(), "2");
}

} // namespace
