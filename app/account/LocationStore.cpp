#include "account/LocationStore.h"

#include "data/DOVDataService.h"

QNetworkReply *LocationStore::requestMessageWithURL(const QString &path, const QVariantMap &params,
                                                    const QString &, Block block)
{
    return DOVDataService::requestMessageWithURL(
        path, params, QStringLiteral("POST"), [block](const QVariant &reply) {
            if (!block)
                return;
            if (reply.typeId() != QMetaType::QVariantList) {
                block(std::nullopt);
                return;
            }
            CityModelList regions;
            for (const QVariant &dic : reply.toList())
                regions.append(BaseModel::create<CityModel>(dic));
            block(regions);
        });
}
