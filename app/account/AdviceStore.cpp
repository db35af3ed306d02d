/*
 * Fetches the advice list and its topic and sends new advice, turning the replies into what the
 * callbacks expect. List rows pass through processData(), which builds the models and fills their
 * display times before the block sees them. The topic reply is handed on unchanged, and a sending
 * reply is reduced to accepted or not.
 */
#include "account/AdviceStore.h"

#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"

#include <QDateTime>

QString AdviceStore::timeText(const QVariant &createTime)
{
    // Read as an integer of milliseconds throughout: a round trip through a floating value
    // cannot be converted back once it reaches 2^63. A time no date can show (before the
    // year 1 or past 9999) gives no text.
    constexpr qint64 kLatestMs = 253402300799999;   // 9999-12-31 23:59:59.999 UTC
    constexpr qint64 kEarliestMs = -62135596800000; // 0001-01-01 00:00:00 UTC
    const qint64 ms = JsonValue::intValue(createTime);
    if (ms < kEarliestMs || ms > kLatestMs)
        return {};
    // The result is in the device's local time zone: 1000 gives "1970-01-01 00:00:01" on a device
    // set to UTC. The range check above uses UTC limits.
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

AdviceModelList AdviceStore::processData(const QVariant &rows)
{
    // A row of another shape cannot be shown.
    const AdviceModelList out = BaseModel::createList<AdviceModel>(rows, BaseModel::OtherElements::Skipped);
    for (const auto &model : out) {
        model->setTime(timeText(model->createTime()));
        // The reply is a model of its own with its own creation time, so it needs its text set
        // separately.
        if (auto reply = model->reply())
            reply->setTime(timeText(reply->createTime()));
    }
    return out;
}

QNetworkReply *AdviceStore::requestMessageWithParams(QVariantMap &params, ListBlock block, FailureBlock failure)
{
    // Written into the caller's own map, which therefore still holds "pageSize" after the call and
    // loses any value it had there.
    params.insert(QStringLiteral("pageSize"), kPageSize);
    return DOVDataService::requestGeneralURL(
        ServerConfig::MainSiteBaseURL(), listPath(), params, QStringLiteral("POST"),
        [block = std::move(block), failure = std::move(failure)](const QVariant &reply) {
            if (reply.typeId() != QMetaType::QVariantMap) {
                if (failure)
                    failure();
                return;
            }
            if (block)
                block(processData(reply.toMap().value(QStringLiteral("rows"))), 0);
        });
}

QNetworkReply *AdviceStore::getTopicWithBlock(TopicBlock block)
{
    return DOVDataService::requestGeneralURL(ServerConfig::MainSiteBaseURL(), topicPath(), {}, QStringLiteral("POST"),
                                             [block = std::move(block)](const QVariant &reply) {
                                                 if (block)
                                                     block(reply);
                                             });
}

QNetworkReply *AdviceStore::sendAvdice(const QVariantMap &params, SendBlock block)
{
    return DOVDataService::requestGeneralURL(
        ServerConfig::OABaseURL(), sendPath(), params, QStringLiteral("POST"), [block = std::move(block)](const QVariant &reply) {
            // Any result other than 0 counts as accepted. A reply that is not a map counts as
            // refused, so the block also hears about failed requests.
            const bool accepted = reply.typeId() == QMetaType::QVariantMap
                                  && JsonValue::intValue(reply.toMap().value(QStringLiteral("result"))) != 0;
            if (block)
                block(accepted);
        });
}
