/*
 * Forwards a request and, for a POST, turns the reply into a question before calling the block.
 */
#include "learning/EveryDayStore.h"

#include "data/DOVDataService.h"
#include "learning/QuestionModel.h"

void EveryDayStore::requestGeneralURL(const QString &baseURL, const QString &urlString, const QVariantMap &params,
                                      const QString &httpMethod, Block block)
{
    const bool post = httpMethod == QLatin1String("POST");
    if (!post && httpMethod != QLatin1String("GET"))
        return;
    // Both captures are copies, because the reply can come after this call has returned and its
    // reference parameters are gone.
    DOVDataService::requestGeneralURL(baseURL, urlString, params, httpMethod, [post, block](const QVariant &reply) {
        if (!block)
            return;
        if (!post) {
            block(reply, nullptr);
            return;
        }
        if (reply.typeId() != QMetaType::QVariantMap) {
            block(QVariant(), nullptr);
            return;
        }
        block(reply, BaseModel::create<QuestionModel>(reply));
    });
}
