/*
 * Gives a region record four QVariant properties that Qt's meta-object system can read and write
 * by name, through the getter and setter named in each Q_PROPERTY line.
 */
#pragma once

#include "model/BaseModel.h"

// One region of the province, city and district tree.
class CityModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant locationId READ locationId WRITE setLocationId)
    Q_PROPERTY(QVariant locationName READ locationName WRITE setLocationName)
    Q_PROPERTY(QVariant parentId READ parentId WRITE setParentId)
    Q_PROPERTY(QVariant adminRegion READ adminRegion WRITE setAdminRegion)
    ANLAN_FIELD(locationId, setLocationId)
    ANLAN_FIELD(locationName, setLocationName)
    ANLAN_FIELD(parentId, setParentId)
    ANLAN_FIELD(adminRegion, setAdminRegion)
public:
    CityModel() = default;
};
