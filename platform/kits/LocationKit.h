#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

struct LocationCoordinate {
    double latitude = 0;
    double longitude = 0;
};

// The map service's location kit: a map manager started with the service key, a one-shot
// user-location service and a reverse geocoder that asks the configured geocoder host over
// HTTP (see the devserver's Geocoder for the interface).
//
// The position comes, first found first, from setConfiguredPosition(); the ANLAN_POSITION
// environment variable ("LAT,LNG"); "position": {"latitude", "longitude"} in the home's
// config.json; the demo position 30.2592, 120.1300. Location services count as enabled
// unless switched off by setLocationServicesEnabled(false), ANLAN_LOCATION=off or
// "locationServices": false in config.json.
class LocationKit {
public:
    static bool start(const QString &key); // false for an empty key
    static bool isStarted();
    static QString key();

    static void setGeocoderHost(const QString &host);
    static QString geocoderHost();

    static void setConfiguredPosition(std::optional<LocationCoordinate> position);
    static LocationCoordinate currentPosition();
    static void setLocationServicesEnabled(std::optional<bool> enabled);
    static bool locationServicesEnabled();
    static void reset();
};

// One user-location service: after startUserLocationService() it reports the position
// once (asynchronously, on the main thread) through didUpdateUserLocation, unless it was
// stopped first. Nothing happens when location services are off.
class LocationService : public QObject {
    Q_OBJECT
public:
    explicit LocationService(QObject *parent = nullptr);
    void startUserLocationService();
    void stopUserLocationService();
    bool isRunning() const { return m_running; }

signals:
    void didUpdateUserLocation(const platform::LocationCoordinate &coordinate);

private:
    bool m_running = false;
    quint64 m_generation = 0;
};

// The answer of a reverse geocode: the place's names. errorCode 0 is a result; anything
// else (the geocoder's non-zero status, no reply, a reply that cannot be read) carries no
// names.
struct ReverseGeoCodeResult {
    int errorCode = 0;
    LocationCoordinate location;
    QString address;
    QString province;
    QString city;
    QString district;
};

// One reverse-geocode search; reports exactly once per request through
// onGetReverseGeoCodeResult on the main thread.
class GeoCodeSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int kNoReply = -1;
    static constexpr int kBadReply = -2;

    explicit GeoCodeSearch(QObject *parent = nullptr);
    ~GeoCodeSearch() override;
    // False (and no answer) when the kit has no geocoder host.
    bool reverseGeoCode(const LocationCoordinate &coordinate);

signals:
    void onGetReverseGeoCodeResult(const platform::ReverseGeoCodeResult &result);

private:
    QNetworkAccessManager *m_manager = nullptr;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::LocationCoordinate)
Q_DECLARE_METATYPE(platform::ReverseGeoCodeResult)
