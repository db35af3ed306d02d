/*
 * Answers where the device is, whether location may be used, and which address belongs to a
 * coordinate. LocationKit holds the process-wide settings under one mutex; position and permission
 * are looked up in turn in the value set by code, the environment, the home's config.json and a
 * built-in default. LocationService reports the position through a signal, and GeoCodeSearch asks
 * the geocoder over HTTP, using the host and key held by LocationKit, so those must be set before
 * a search.
 */
#include "platform/kits/LocationKit.h"

#include "platform/app/ApplicationHome.h"
#include "platform/app/SharedInstance.h"
#include "platform/kits/KitTimeout.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <mutex>

namespace platform {

namespace {
// An empty optional means that nothing was set by code, so the lookup goes on to the environment
// and the configuration file.
struct LocationState {
    QString key;
    bool started = false;
    QString geocoderHost;
    std::optional<LocationCoordinate> position;
    std::optional<bool> enabled;
};

QMutex stateMutex;
// Read and written under stateMutex.
LocationState &locationState()
{
    static SharedInstance<LocationState> instance;
    return instance.get();
}

QJsonObject homeConfig()
{
    // Read anew at each call, so an edit counts from the next lookup. A missing file or one that
    // holds no JSON object gives an empty object.
    QFile file(ApplicationHome::path() + QStringLiteral("/config.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

std::optional<LocationCoordinate> parsePosition(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    bool a = false, b = false;
    // Exactly two numbers are accepted: "30.5, 120.25" gives latitude 30.5 and longitude 120.25,
    // while "30.5" or "1,2,3" gives nothing.
    if (parts.size() != 2)
        return std::nullopt;
    const double lat = parts[0].trimmed().toDouble(&a);
    const double lng = parts[1].trimmed().toDouble(&b);
    if (!a || !b)
        return std::nullopt;
    return LocationCoordinate{lat, lng};
}
} // namespace

bool LocationKit::start(const QString &key)
{
    QMutexLocker lock(&stateMutex);
    // An empty key changes nothing: an earlier key and the started state stay.
    if (key.isEmpty())
        return false;
    locationState().key = key;
    locationState().started = true;
    return true;
}

bool LocationKit::isStarted()
{
    QMutexLocker lock(&stateMutex);
    return locationState().started;
}

QString LocationKit::key()
{
    QMutexLocker lock(&stateMutex);
    return locationState().key;
}

void LocationKit::setGeocoderHost(const QString &host)
{
    QMutexLocker lock(&stateMutex);
    QString h = host;
    // reverseGeoCode() appends a path that begins with a slash, so trailing ones are cut here to
    // avoid doubling it.
    while (h.endsWith(QLatin1Char('/')))
        h.chop(1);
    locationState().geocoderHost = h;
}

QString LocationKit::geocoderHost()
{
    QMutexLocker lock(&stateMutex);
    return locationState().geocoderHost;
}

void LocationKit::setConfiguredPosition(std::optional<LocationCoordinate> position)
{
    QMutexLocker lock(&stateMutex);
    locationState().position = position;
}

LocationCoordinate LocationKit::currentPosition()
{
    {
        // The lock ends with this block, so the file read further down does not hold up other
        // threads.
        QMutexLocker lock(&stateMutex);
        if (locationState().position)
            return *locationState().position;
    }
    if (const auto env = parsePosition(qEnvironmentVariable("ANLAN_POSITION")))
        return *env;
    const QJsonObject position = homeConfig().value(QStringLiteral("position")).toObject();
    // Both must be JSON numbers; if either is missing or a string, the pair is ignored as a whole.
    if (position.value("latitude").isDouble() && position.value("longitude").isDouble())
        return {position.value("latitude").toDouble(), position.value("longitude").toDouble()};
    return {30.2592, 120.1300};
}

void LocationKit::setLocationServicesEnabled(std::optional<bool> enabled)
{
    QMutexLocker lock(&stateMutex);
    locationState().enabled = enabled;
}

bool LocationKit::locationServicesEnabled()
{
    {
        QMutexLocker lock(&stateMutex);
        if (locationState().enabled)
            return *locationState().enabled;
    }
    // Only "off", in any letter case, decides here. Any other value, "on" included, leaves the
    // decision to the configuration file.
    if (qEnvironmentVariable("ANLAN_LOCATION").compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
        return false;
    const QJsonValue configured = homeConfig().value(QStringLiteral("locationServices"));
    return !(configured.isBool() && !configured.toBool());
}

void LocationKit::reset()
{
    QMutexLocker lock(&stateMutex);
    locationState() = LocationState();
}

LocationService::LocationService(QObject *parent)
    : QObject(parent)
{
}

void LocationService::startUserLocationService()
{
    // When location is disabled no signal follows, so a caller must not wait for one.
    if (!LocationKit::locationServicesEnabled())
        return;
    m_running = true;
    const quint64 generation = ++m_generation;
    const LocationCoordinate position = LocationKit::currentPosition();
    // The signal comes from the event loop, after this call has returned. The generation drops
    // outdated timers: if start makes it 5, stop 6 and a new start 7, the timer holding 5 emits
    // nothing although m_running is true again, and only the one holding 7 reports.
    QTimer::singleShot(0, this, [this, generation, position] {
        if (!m_running || generation != m_generation)
            return;
        emit didUpdateUserLocation(position);
    });
}

void LocationService::stopUserLocationService()
{
    m_running = false;
    ++m_generation;
}

GeoCodeSearch::GeoCodeSearch(QObject *parent)
    : QObject(parent)
{
}

// The manager has no parent, so it is deleted here, along with the replies it still owns.
GeoCodeSearch::~GeoCodeSearch() { delete m_manager; }

bool GeoCodeSearch::reverseGeoCode(const LocationCoordinate &coordinate)
{
    const QString host = LocationKit::geocoderHost();
    // False means that no request was sent and no result signal will come; true promises only that
    // the request is under way.
    if (host.isEmpty())
        return false;
    if (!m_manager) {
        m_manager = new QNetworkAccessManager;
        m_manager->setProxy(QNetworkProxy::NoProxy);
    }
    QUrl url(host + QStringLiteral("/reverse_geocoding/v3/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ak"), LocationKit::key());
    // Latitude first, with six fixed decimals: 30.2592 and 120.13 become "30.259200,120.130000".
    query.addQueryItem(QStringLiteral("location"), QStringLiteral("%1,%2")
                                                       .arg(coordinate.latitude, 0, 'f', 6)
                                                       .arg(coordinate.longitude, 0, 'f', 6));
    query.addQueryItem(QStringLiteral("output"), QStringLiteral("json"));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setTransferTimeout(kKitTimeoutMs);
    QNetworkReply *reply = m_manager->get(request);
    // The coordinate travels with the request, so results that arrive out of order can be matched
    // by their location. With this object as context, nothing is delivered after its destruction.
    connect(reply, &QNetworkReply::finished, this, [this, reply, coordinate] {
        reply->deleteLater();
        ReverseGeoCodeResult result;
        result.location = coordinate;
        if (reply->error() != QNetworkReply::NoError) {
            result.errorCode = kNoReply;
        } else {
            const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
            const QJsonObject obj = doc.object();
            if (!doc.isObject() || !obj.value("status").isDouble()) {
                result.errorCode = kBadReply;
            } else if (obj.value("status").toInt() != 0) {
                // The geocoder's own non-zero status is passed on unchanged as the error code.
                result.errorCode = obj.value("status").toInt();
            } else {
                const QJsonObject res = obj.value("result").toObject();
                const QJsonObject comp = res.value("addressComponent").toObject();
                result.province = comp.value("province").toString();
                result.city = comp.value("city").toString();
                result.district = comp.value("district").toString();
                result.address = res.value("formatted_address").toString();
                // One of the three names is enough for success; with none, the reply counts as bad
                // even if it carries a formatted address.
                if (result.province.isEmpty() && result.city.isEmpty() && result.district.isEmpty())
                    result.errorCode = kBadReply;
            }
        }
        emit onGetReverseGeoCodeResult(result);
    });
    return true;
}

} // namespace platform
