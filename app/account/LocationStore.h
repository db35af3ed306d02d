#pragma once

#include "account/CityModel.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;

using CityModelList = QList<std::shared_ptr<CityModel>>;

// One level of the office server's region tree. Class operations only.
class LocationStore {
public:
    using Block = std::function<void(const std::optional<CityModelList> &regions)>;

    LocationStore() = delete;

    // Always a form POST to OABaseURL followed directly by the path, whatever the method
    // says. The block gets one record per element of the reply's array, in order, or
    // nothing on any failure (also a reply that is not an array).
    static QNetworkReply *requestMessageWithURL(const QString &path, const QVariantMap &params,
                                                const QString &httpMethod, Block block);
};
