/*
 * Checks position fixes and reverse geocoding against a local development server. Before each test
 * the fixture starts the kit with a key and points its geocoder at the server's port; a test then
 * drives a location service or a search and reads the outcome from Qt signals. Those signals come
 * through the event loop, so a test waits for the first one and settles a little longer to catch
 * an unwanted second. Key, host, position and the enabled flag are set through static calls and do
 * not belong to a single service or search object.
 */
#include "platform/kits/LocationKit.h"

#include "support/DevServerFixture.h"
#include "support/Wait.h"

#include <QSignalSpy>

#include "devserver/services/GeocoderEndpoints.h"

using devserver::Reply;
using platform::GeoCodeSearch;
using platform::LocationCoordinate;
using platform::LocationKit;
using platform::LocationService;
using platform::ReverseGeoCodeResult;

namespace {

namespace GeocoderEndpoints = devserver::GeocoderEndpoints;

class LocationKitTest : public testsupport::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        LocationKit::start("anLnPuShKeY0123456789aBc");
        LocationKit::setGeocoderHost(QStringLiteral("http://127.0.0.1:%1/").arg(server().port("geocoder")));
    }
    // Runs one search to its end and hands back its result. It uses EXPECT because GoogleTest's
    // ASSERT macros cannot be used in a function that returns a value.
    ReverseGeoCodeResult geocode(LocationCoordinate c)
    {
        GeoCodeSearch search;
        QSignalSpy spy(&search, &GeoCodeSearch::onGetReverseGeoCodeResult);
        EXPECT_TRUE(search.reverseGeoCode(c));
        EXPECT_TRUE(testsupport::waitFor([&] { return spy.count() == 1; }));
        // Without this pause the count below would be read right after the first signal, and a
        // duplicate would go unseen.
        testsupport::settle(50);
        EXPECT_EQ(spy.count(), 1);
        // If no signal came, first() on the empty spy would be invalid; the expectations above
        // have already failed the test by then.
        return spy.isEmpty() ? ReverseGeoCodeResult{} : spy.first().first().value<ReverseGeoCodeResult>();
    }
};

TEST_F(LocationKitTest, OneStartGivesTheConfiguredPositionOnce)
{
    LocationKit::setConfiguredPosition(LocationCoordinate{32.0485, 118.7969});
    LocationService service;
    QSignalSpy spy(&service, &LocationService::didUpdateUserLocation);
    service.startUserLocationService();
    ASSERT_TRUE(testsupport::waitFor([&] { return spy.count() == 1; }));
    testsupport::settle(50);
    EXPECT_EQ(spy.count(), 1);
    const auto c = spy.first().first().value<LocationCoordinate>();
    EXPECT_DOUBLE_EQ(c.latitude, 32.0485);
    EXPECT_DOUBLE_EQ(c.longitude, 118.7969);
}

TEST_F(LocationKitTest, StoppedOrDisabledServiceGivesNoFix)
{
    LocationService service;
    QSignalSpy spy(&service, &LocationService::didUpdateUserLocation);
    // The event loop does not run between start and stop, so the fix asked for here must still be
    // held back by the stop.
    service.startUserLocationService();
    service.stopUserLocationService();
    LocationKit::setLocationServicesEnabled(false);
    EXPECT_FALSE(LocationKit::locationServicesEnabled());
    // This second start meets the disabled flag instead, so the one count of zero covers both ways
    // of getting no fix.
    service.startUserLocationService();
    testsupport::settle(100);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(LocationKitTest, DefaultPositionIsTheDemoPlaceAndHomeConfigOverridesIt)
{
    const LocationCoordinate demo = LocationKit::currentPosition();
    EXPECT_NEAR(demo.latitude, 30.2592, 1e-6);
    QFile config(home() + "/config.json");
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(R"({"position": {"latitude": 23.1353, "longitude": 113.3613}, "locationServices": false})");
    config.close();
    // The file was written after SetUp had started the kit, so its values must be picked up by
    // these calls and not kept from the start.
    EXPECT_NEAR(LocationKit::currentPosition().latitude, 23.1353, 1e-6);
    EXPECT_FALSE(LocationKit::locationServicesEnabled());
}

TEST_F(LocationKitTest, ReverseGeocodeGivesTheNamesOfThePlace)
{
    const ReverseGeoCodeResult r = geocode({30.2592, 120.1300});
    EXPECT_EQ(r.errorCode, 0);
    EXPECT_EQ(r.province, "浙江省");
    EXPECT_EQ(r.city, "杭州市");
    EXPECT_EQ(r.district, "西湖区");
    const auto sent = server().requests("geocoder", GeocoderEndpoints::kReverse);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().query.value("ak"), "anLnPuShKeY0123456789aBc");
}

TEST_F(LocationKitTest, GeocoderFailuresCarryANonZeroCodeAndNoNames)
{
    // Asked before an override is set, so this failure is the server's own answer for a point
    // without a place.
    const ReverseGeoCodeResult nowhere = geocode({0, 0});
    EXPECT_NE(nowhere.errorCode, 0);
    EXPECT_TRUE(nowhere.province.isEmpty());

    struct Case {
        const char *name;
        Reply reply;
    };
    // A status of 0 alone is not enough for success: without names, or with HTTP status 502, the
    // result must still carry a non-zero code.
    const Case cases[] = {
        {"garbage", Reply::raw("not json", "text/plain")},
        {"object without status", Reply::json(QVariantMap{{"x", 1}})},
        {"status 0 without names", Reply::json(QVariantMap{{"status", 0}})},
        {"server error", Reply::json(QVariantMap{{"status", 0}}, 502)},
        {"dropped", Reply::drop()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply("geocoder", "GET", GeocoderEndpoints::kReverse, c.reply);
        const ReverseGeoCodeResult r = geocode({30.2592, 120.1300});
        EXPECT_NE(r.errorCode, 0);
        EXPECT_TRUE(r.province.isEmpty() && r.city.isEmpty() && r.district.isEmpty());
    }
}

TEST_F(LocationKitTest, NoGeocoderHostStartsNoSearch)
{
    // Replaces the host given in SetUp with an empty one. The refusal shows in the return value,
    // so there is no signal to wait for.
    LocationKit::setGeocoderHost({});
    GeoCodeSearch search;
    EXPECT_FALSE(search.reverseGeoCode({30.2592, 120.1300}));
}

} // namespace
