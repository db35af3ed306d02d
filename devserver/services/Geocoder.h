#pragma once

#include <QList>
#include <QString>

namespace devserver {

class DevServer;
class ServiceData;

// The map service's reverse geocoder on the "geocoder" role, over the small table of places
// in data/geocoder/places.json:
//
//   GET /reverse_geocoding/v3/?ak=KEY&location=LAT,LNG&output=json
//       {"status":0,"result":{"location":{"lat","lng"},"formatted_address",
//        "addressComponent":{"province","city","district"}}}
//   status 1 when no place of the table lies within 0.5 degrees, 2 for a bad location.
class Geocoder {
public:
    struct Place {
        double lat = 0;
        double lng = 0;
        QString province, city, district;
    };
    static void install(DevServer &server, const ServiceData &data);
    static QList<Place> places(const ServiceData &data);
};

} // namespace devserver
