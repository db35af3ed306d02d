/*
 * Checks that the shared location manager turns a start into one answer with place names, and that
 * a failed lookup arrives as an empty optional. SetUp points the manager's block at the fixture's
 * list of answers, the geocoder replies come from the fixture's server, and the tests wait for the
 * list to grow because answers arrive asynchronously.
 */
#include "shell/BDManagerMent.h"

#include "support/AppServerFixture.h"
#include "support/Wait.h"

#include "devserver/services/GeocoderEndpoints.h"

using devserver::Reply;
using platform::LocationKit;
using platform::ReverseGeoCodeResult;

namespace {

namespace GeocoderEndpoints = devserver::GeocoderEndpoints;

class BDManagerMentTest : public testsupport::AppServerFixture {
protected:
    void SetUp() override
    {
        AppServerFixture::SetUp();
        // The manager outlives a single test and the block captures this, so a new block has to be
        // installed for each fixture; an old one would append to a destroyed list.
        BDManagerMent::shareInstance().setLocationResultBlock(
            [this](const std::optional<ReverseGeoCodeResult> &r) { answers.append(r); });
    }
    QList<std::optional<ReverseGeoCodeResult>> answers;
};

TEST_F(BDManagerMentTest, OneStartGivesOneAnswerWithThePlaceNames)
{
    BDManagerMent &bd = BDManagerMent::shareInstance();
    EXPECT_TRUE(bd.mapManagerStarted());
    bd.starLocation();
    ASSERT_TRUE(testsupport::waitFor([&] { return answers.size() == 1; }));
    // Leaves time for an unwanted second answer to arrive before the count is checked again.
    testsupport::settle(100);
    ASSERT_EQ(answers.size(), 1);
    ASSERT_TRUE(answers.first().has_value());
    EXPECT_EQ(answers.first()->province, "浙江省");
    EXPECT_EQ(answers.first()->district, "西湖区");

    // A second start on the same service (no stop in between) gives a second fix.
    bd.starLocation();
    ASSERT_TRUE(testsupport::waitFor([&] { return answers.size() == 2; }));
    // And after a stop, a new service does the same.
    bd.stopLoaction();
    bd.starLocation();
    ASSERT_TRUE(testsupport::waitFor([&] { return answers.size() == 3; }));
    EXPECT_EQ(server().requests("geocoder", GeocoderEndpoints::kReverse).size(), 3);
}

TEST_F(BDManagerMentTest, FailedGeocodeReachesTheBlockAsNothing)
{
    struct Case {
        const char *name;
        Reply reply;
    };
    const Case cases[] = {
        {"non-zero status", Reply::json(QVariantMap{{"status", 1}, {"result", QVariantMap{{"addressComponent", QVariantMap{{"province", "X"}}}}}})},
        {"garbage", Reply::raw("garbage", "text/plain")},
        {"down", Reply::drop()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied in each round, so that the wait below counts this case's answer alone.
        answers.clear();
        server().setReply("geocoder", "GET", GeocoderEndpoints::kReverse, c.reply);
        BDManagerMent::shareInstance().starLocation();
        ASSERT_TRUE(testsupport::waitFor([&] { return answers.size() == 1; }));
        EXPECT_FALSE(answers.first().has_value());
    }
}

TEST_F(BDManagerMentTest, StopBeforeTheFixOrLocationServicesOffGiveNoAnswer)
{
    BDManagerMent &bd = BDManagerMent::shareInstance();
    bd.starLocation();
    bd.stopLoaction();
    LocationKit::setLocationServicesEnabled(false);
    bd.starLocation();
    // With no answer expected there is no event to wait for, so a late one is given some time to
    // appear.
    testsupport::settle(200);
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(bd.searchesStarted(), 0);
}

} // namespace
