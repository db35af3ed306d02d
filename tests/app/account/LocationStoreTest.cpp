/*
 * Runs LocationStore's region request against the fixture's server and fills an OrganizaModel from
 * a plain map. The request answers through a callback, so fetch turns it into a blocking call that
 * returns the callback's result. An absent result means the request failed, while a present but
 * empty list is a valid answer. Tests swap the server's answer with setReply and read back what
 * was sent with requests().
 */
#include "account/LocationStore.h"
#include "account/OrganizaModel.h"

#include "support/AppServerFixture.h"
#include "support/Wait.h"

#include "devserver/services/RegionListEndpoints.h"

using devserver::Reply;

namespace {

namespace RegionListEndpoints = devserver::RegionListEndpoints;

class LocationStoreTest : public testsupport::AppServerFixture {
protected:
    std::optional<CityModelList> fetch(const QVariantMap &params, const QString &method = "POST")
    {
        bool done = false;
        std::optional<CityModelList> out;
        LocationStore::requestMessageWithURL("city/list.action", params, method,
                                             [&](const std::optional<CityModelList> &r) {
                                                 out = r;
                                                 done = true;
                                             });
        EXPECT_TRUE(testsupport::waitFor([&] { return done; }));
        return out;
    }
};

TEST_F(LocationStoreTest, RegionsOfOneLevelBecomeRecordsInReplyOrderAlwaysByPost)
{
    // Asks for "GET" on purpose: the request recorded below is still a POST, so the method
    // argument does not decide the verb here.
    const auto provinces = fetch({}, "GET");
    ASSERT_TRUE(provinces.has_value());
    ASSERT_FALSE(provinces->isEmpty());
    EXPECT_EQ(provinces->first()->locationName(), "浙江省");
    EXPECT_EQ(provinces->first()->adminRegion(), "1");
    const auto sent = server().requests("oa", RegionListEndpoints::kList);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().method, "POST");
    // The top level is asked for by leaving "pid" out, not by sending it empty.
    EXPECT_FALSE(sent.first().form.contains("pid"));

    const auto districts = fetch({{"pid", "330100"}});
    ASSERT_TRUE(districts.has_value());
    QStringList names;
    for (const auto &d : *districts)
        names.append(d->locationName().toString());
    EXPECT_EQ(names, QStringList({"西湖区", "上城区"}));
    // The server's log still holds the province request, so the district request is the last
    // entry.
    EXPECT_EQ(server().requests("oa", RegionListEndpoints::kList).last().form.value("pid"), "330100");
}

TEST_F(LocationStoreTest, FailuresGiveNothing)
{
    // No answer, a body that is not JSON, JSON that is not a list, and a valid empty list spoilt
    // by its status 500.
    const std::pair<const char *, Reply> replies[] = {{"dropped", Reply::drop()},
                                                      {"text", Reply::raw("x", "text/plain")},
                                                      {"a dictionary", Reply::json(QVariantMap{{"rows", 1}})},
                                                      {"status 500", Reply::json(QVariantList{}, 500)}};
    for (const auto &[name, reply] : replies) {
        SCOPED_TRACE(name);
        server().setReply("oa", "*", RegionListEndpoints::kList, reply);
        EXPECT_FALSE(fetch({}).has_value());
    }
    // The same empty list without the error status is a success with no regions.
    server().setReply("oa", "*", RegionListEndpoints::kList, Reply::json(QVariantList{}));
    const auto empty = fetch({});
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
}

TEST_F(LocationStoreTest, OrganisationRecordFillsByKey)
{
    const auto node = BaseModel::create<OrganizaModel>(
        QVariantMap{{"orgCode", "O1"}, {"orgName", "第一中学"}, {"parentCode", "0"}, {"other", 1}});
    EXPECT_EQ(node->orgCode(), "O1");
    EXPECT_EQ(node->orgName(), "第一中学");
    EXPECT_EQ(node->parentCode(), "0");
}

} // namespace
