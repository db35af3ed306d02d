/*
 * Holds a tile's name, icon and address as QVariant properties, so they can be read and written by
 * name through Qt's property system.
 */
#pragma once

#include "model/BaseModel.h"

// A tile of the apps page.
class AppModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant appName READ appName WRITE setAppName)
    Q_PROPERTY(QVariant appIcon READ appIcon WRITE setAppIcon)
    Q_PROPERTY(QVariant appUrl READ appUrl WRITE setAppUrl)
    ANLAN_FIELD(appName, setAppName)
    ANLAN_FIELD(appIcon, setAppIcon)
    ANLAN_FIELD(appUrl, setAppUrl)
public:
    AppModel() = default;
};
