#pragma once

#include "platform/kits/LocationKit.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

// The location helper: one shared instance over the map kit. Each starLocation gives at
// most one fix, which is reverse-geocoded; the answer goes to locationResultBlock. An
// answer the geocoder could not give (no reply, a non-zero error code, a reply without
// names) reaches the block as nothing.
class BDManagerMent : public QObject {
    Q_OBJECT
public:
    using LocationResultBlock = std::function<void(const std::optional<platform::ReverseGeoCodeResult> &)>;

    static BDManagerMent &shareInstance();

    // Starts the map manager with the service key.
    void initBaiduKey();
    void starLocation();
    void stopLoaction();

    void setLocationResultBlock(LocationResultBlock block) { m_locationResultBlock = std::move(block); }
    bool hasLocationResultBlock() const { return bool(m_locationResultBlock); }
    platform::LocationService *location() const { return m_location; }
    bool mapManagerStarted() const { return m_mapManagerStarted; }
    // Reverse-geocode searches started (diagnostics and tests).
    int searchesStarted() const { return m_searches; }

private:
    BDManagerMent();
    ~BDManagerMent() override;
    friend struct std::default_delete<BDManagerMent>;

    void didUpdateUserLocation(const platform::LocationCoordinate &coordinate);
    void onGetReverseGeoCodeResult(const platform::ReverseGeoCodeResult &result);

    bool m_mapManagerStarted = false;
    QPointer<platform::LocationService> m_location;
    LocationResultBlock m_locationResultBlock;
    int m_searches = 0;
};
