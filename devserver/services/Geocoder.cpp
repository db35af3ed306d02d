/*
 * Answers reverse geocoding by scanning a small table of places for the one nearest to the
 * requested coordinates. The table is loaded once at install, and the handler keeps its own copy,
 * which it only reads.
 */
#include "devserver/services/Geocoder.h"

#include "devserver/DevServer.h"
#include "devserver/services/GeocoderEndpoints.h"
#include "devserver/services/ServiceData.h"

#include <cmath>

namespace devserver {

QList<Geocoder::Place> Geocoder::places(const ServiceData &data)
{
    QList<Place> out;
    for (const QVariant &v : data.load("geocoder/places.json").toList()) {
        const QVariantMap m = v.toMap();
        // A missing key gives 0 or an empty string; the entry is kept all the same.
        out.append(Place{m.value("lat").toDouble(), m.value("lng").toDouble(),
                         m.value("province").toString(), m.value("city").toString(),
                         m.value("district").toString()});
    }
    return out;
}

void Geocoder::install(DevServer &server, const ServiceData &data)
{
    const QList<Place> table = places(data);
    server.setBuiltin("geocoder", "GET", GeocoderEndpoints::kReverse, [table](const Request &r) {
        const QStringList parts = ServiceData::field(r, "location").split(QLatin1Char(','));
        bool okLat = false, okLng = false;
        // value gives an empty string for a missing part, so "39.9" alone fails the number check
        // rather than reading past the list.
        const double lat = parts.value(0).toDouble(&okLat);
        const double lng = parts.value(1).toDouble(&okLng);
        if (parts.size() != 2 || !okLat || !okLng)
            return Reply::json(QVariantMap{{"status", 2}, {"message", "bad location"}});
        const Place *best = nullptr;
        // Starting at the limit makes the search and the range check one step. Distances are plain
        // degrees: offsets of 0.3 and 0.3 give about 0.42 and match, 0.4 and 0.4 give about 0.57
        // and do not.
        double bestDistance = 0.5;
        for (const Place &p : table) {
            const double d = std::hypot(p.lat - lat, p.lng - lng);
            // A place at exactly 0.5 still counts, and of two equally near places the later one
            // wins.
            if (d <= bestDistance) {
                bestDistance = d;
                best = &p;
            }
        }
        if (!best)
            return Reply::json(QVariantMap{{"status", 1}, {"message", "no place here"}});
        return Reply::json(QVariantMap{
            {"status", 0},
            {"result",
             QVariantMap{{"location", QVariantMap{{"lat", lat}, {"lng", lng}}},
                         {"formatted_address", best->province + best->city + best->district},
                         {"addressComponent", QVariantMap{{"province", best->province},
                                                          {"city", best->city},
                                                          {"district", best->district}}}}}});
    });
}

} // namespace devserver
