#include "broadcast/KuaiBoStore.h"

#include "core/AreaTags.h"
#include "model/JsonValue.h"
#include "data/DOVDataService.h"

#include "platform/app/UserDefaults.h"

#include <QDateTime>
#include <QSet>
#include <QTimeZone>

namespace {
platform::UserDefaults &defaults() { return platform::UserDefaults::standardUserDefaults(); }
} // namespace

QNetworkReply *KuaiBoStore::requestMessageWithBlock(Block block)
{
    QVariantMap params;
    if (const std::optional<QString> tags = AreaTags::currentText())
        params.insert(QStringLiteral("tags"), *tags);
    if (const auto kept = returnLastMessageArry(); kept && !kept->isEmpty()) {
        const qint64 newest = JsonValue::intValue(kept->last()->createTime());
        params.insert(QStringLiteral("startTime"), QString::number(newest));
    }
    return DOVDataService::requestMessageWithURL(
        QStringLiteral("/fileInfo/getBatchFileListToInterface.action"), params, QStringLiteral("POST"),
        [block](const QVariant &reply) {
            if (!reply.isValid()) {
                if (block)
                    block(std::nullopt, KuaiBoFetchFailed);
                return;
            }
            const QVariantList items = reply.toList();
            const auto kept = returnLastMessageArry();
            KuaiBoMessageList fresh;
            if (reply.typeId() == QMetaType::QVariantList && !items.isEmpty())
                fresh = onlyNew(kept.value_or(KuaiBoMessageList()), loadData(items));
            if (!fresh.isEmpty()) {
                const KuaiBoMessageList all = processKuaiBoMessage(fresh);
                if (block)
                    block(all, KuaiBoFetchNew);
                return;
            }
            if (block) {
                if (kept)
                    block(kept, KuaiBoFetchNothingNew);
                else
                    block(std::nullopt, KuaiBoFetchNothing);
            }
        });
}

KuaiBoMessageList KuaiBoStore::loadData(const QVariantList &messages)
{
    const KuaiBoMessageList out = BaseModel::createList<KuaiBoMessageModel>(QVariant(messages));
    for (const auto &record : out) {
        const qint64 seconds = JsonValue::intValue(record->createTime()) / 1000;
        record->setTime(QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::systemTimeZone())
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        record->setRead(0);
    }
    return out;
}

KuaiBoMessageList KuaiBoStore::onlyNew(const KuaiBoMessageList &kept, const KuaiBoMessageList &incoming)
{
    QSet<QString> codes;
    for (const auto &r : kept)
        if (JsonValue::isSet(r->fileCode()))
            codes.insert(JsonValue::text(r->fileCode()));
    KuaiBoMessageList out;
    for (const auto &r : incoming) {
        if (JsonValue::isSet(r->fileCode())) {
            const QString code = JsonValue::text(r->fileCode());
            if (codes.contains(code))
                continue;
            codes.insert(code);
        }
        out.append(r);
    }
    return out;
}

KuaiBoMessageList KuaiBoStore::processKuaiBoMessage(const KuaiBoMessageList &records)
{
    KuaiBoMessageList list = returnLastMessageArry().value_or(KuaiBoMessageList());
    list += onlyNew(list, records);
    defaults().setObject(dataConversion(list), archiveKey());
    defaults().synchronize();
    return list;
}

std::optional<KuaiBoMessageList> KuaiBoStore::returnLastMessageArry()
{
    if (!defaults().contains(archiveKey()))
        return std::nullopt;
    return dataRestore(defaults().arrayForKey(archiveKey()));
}

QVariantList KuaiBoStore::dataConversion(const KuaiBoMessageList &records)
{
    QVariantList out;
    for (const auto &r : records)
        out.append(r->encodeWithCoder());
    return out;
}

KuaiBoMessageList KuaiBoStore::dataRestore(const QVariantList &archives)
{
    KuaiBoMessageList out;
    for (const QVariant &a : archives)
        out.append(KuaiBoMessageModel::initWithCoder(a.toByteArray()));
    return out;
}

bool KuaiBoStore::hasUnreadMessage()
{
    const auto kept = returnLastMessageArry();
    if (!kept)
        return false;
    for (const auto &r : *kept)
        if (JsonValue::intValue(r->read()) == 0)
            return true;
    return false;
}
