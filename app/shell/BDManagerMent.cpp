/*
 * Turns a location request into one reverse-geocoded answer for a stored block. A start runs the
 * location service, the first fix stops it and launches a search, and the search's result reaches
 * the block, with nullopt standing for an error. The shared instance starts the map kit with its
 * key before it is handed out.
 */
#include "shell/BDManagerMent.h"

#include "data/ServerConfig.h"
#include "core/AppKeys.h"

#include "platform/app/SharedInstance.h"

#include <memory>
#include <mutex>

BDManagerMent &BDManagerMent::shareInstance()
{
    static platform::SharedInstance<BDManagerMent> instance([] {
        auto manager = platform::SharedInstance<BDManagerMent>::adopt(new BDManagerMent());
        manager->initBaiduKey();
        return manager;
    });
    return instance.get();
}

BDManagerMent::BDManagerMent() = default;
// The service is also a child of this object; deleting it here detaches it, so QObject's own child
// clean-up doesn't delete it again.
BDManagerMent::~BDManagerMent() { delete m_location; }

void BDManagerMent::initBaiduKey()
{
    // The desktop asks no location authorisation; the map manager starts with the key.
    m_mapManagerStarted = platform::LocationKit::start(AppKeys::pushApiKey());
}

void BDManagerMent::starLocation()
{
    if (!m_location)
        m_location = new platform::LocationService(this);
    // Connected on every start because a fix drops the connection; the unique flag keeps two
    // starts before a fix from delivering it twice.
    connect(m_location, &platform::LocationService::didUpdateUserLocation, this,
            &BDManagerMent::didUpdateUserLocation, Qt::UniqueConnection);
    if (platform::LocationKit::locationServicesEnabled())
        m_location->startUserLocationService();
}

void BDManagerMent::stopLoaction()
{
    if (!m_location)
        return;
    m_location->stopUserLocationService();
    // Deleted later, since the call may come from within the service's own signal; the null
    // pointer makes the next start create a new service.
    m_location->deleteLater();
    m_location = nullptr;
}

void BDManagerMent::didUpdateUserLocation(const platform::LocationCoordinate &coordinate)
{
    // One start, one fix: the service is stopped and forgets its delegate.
    if (m_location) {
        disconnect(m_location, nullptr, this, nullptr);
        m_location->stopUserLocationService();
    }
    // Each search lives until it answers.
    platform::LocationKit::setGeocoderHost(ServerConfig::host(ServerConfig::Role::Geocoder));
    auto *search = new platform::GeoCodeSearch(this);
    connect(search, &platform::GeoCodeSearch::onGetReverseGeoCodeResult, this,
            [this, search](const platform::ReverseGeoCodeResult &result) {
                // The search is still emitting this signal, so it can't be deleted on the spot.
                search->deleteLater();
                onGetReverseGeoCodeResult(result);
            });
    ++m_searches;
    if (!search->reverseGeoCode(coordinate))
        search->deleteLater();
}

void BDManagerMent::onGetReverseGeoCodeResult(const platform::ReverseGeoCodeResult &result)
{
    if (!m_locationResultBlock)
        return;
    // Copy: the block may replace itself.
    const LocationResultBlock block = m_locationResultBlock;
    if (result.errorCode != 0)
        block(std::nullopt);
    else
        block(result);
}
