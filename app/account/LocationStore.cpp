/*
 * Posts a region request and turns the reply into CityModel records for the caller's block.
 */
#include "account/LocationStore.h"

#include "data/DOVDataService.h"

QNetworkReply *LocationStore::requestMessageWithURL(const QString &path, const QVariantMap &params,
                                                    const QString &, Block block)
{
    return DOVDataService::requestMessageWithURL(
        path, params, QStringLiteral("POST"), [block](const QVariant &reply) {
            if (!block)
                return;
            // An empty array still gives a list, so callers can tell "no regions" from a failure.
            if (reply.typeId() != QMetaType::QVariantList) {
                block(std::nullopt);
                return;
            }
            block(BaseModel::createList<CityModel>(reply));
        });
}
