/*
 * Fetches quick broadcasts, drops those already archived and keeps the rest as JSON entries in the
 * user defaults. A reply goes through loadData, is filtered by identity and is appended by
 * processKuaiBoMessage; markRead rewrites the entries it changes. Both end in save, which replaces
 * the stored list and the in-memory Kept together. Reading starts at kept(), which throws the
 * decoded state away when the stored list has changed; records, identities, newest time and unread
 * flag are then worked out on first use.
 */
#include "broadcast/KuaiBoStore.h"

#include "core/AreaTags.h"
#include "model/JsonValue.h"
#include "data/DOVDataService.h"

#include "platform/app/SharedInstance.h"
#include "platform/app/UserDefaults.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>

namespace {
// What tells one message from another: its fileCode, or for a message without one, its
// archived content apart from the read mark.
QString identity(const KuaiBoMessageModel &record)
{
    if (JsonValue::isSet(record.fileCode()))
        return QLatin1String("code:") + JsonValue::text(record.fileCode());
    // Only archived keys count, since reading a record back sets no others, and the read mark is
    // left out because a fetched copy is unread while the archived one may not be. QJsonObject
    // orders its keys, so equal content gives equal text. As time is among the keys, loadData must
    // have filled it before records are compared.
    QJsonObject content;
    for (const QString &key : KuaiBoMessageModel::archiveKeys()) {
        const QVariant value = record.property(key.toUtf8().constData());
        if (key != QLatin1String("read") && value.isValid())
            content.insert(key, QJsonValue::fromVariant(value));
    }
    return QLatin1String("content:") + QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact));
}

QVariant archivedField(const QVariant &archive, QLatin1String key)
{
    return QJsonDocument::fromJson(archive.toByteArray()).object().value(key).toVariant();
}

// The archive as the user defaults hold it, and what has been worked out from it so far.
// The stored list is shared with the user defaults, so an unchanged data pointer means an
// unchanged archive.
struct Kept {
    bool present = false;
    QVariantList archives;
    // Matches archives entry for entry, so the same index can be used in both.
    std::optional<KuaiBoMessageList> records;
    std::optional<QSet<QString>> identities;
    std::optional<bool> unread;
    // The outer optional tells whether the search was made, the inner one whether a time was
    // found, so an archive without times is not searched again.
    std::optional<std::optional<qint64>> newestTime;
};

Kept &keptSlot()
{
    static platform::SharedInstance<Kept> instance;
    return instance.get();
}

Kept &kept()
{
    Kept &k = keptSlot();
    const QVariant stored = platform::UserDefaults::standardUserDefaults().objectForKey(KuaiBoStore::archiveKey());
    const QVariantList list = stored.typeId() == QMetaType::QVariantList ? stored.toList() : QVariantList();
    // The copy in k.archives keeps the buffer alive, so its address cannot be reused by another
    // list, and a writer that changes its own copy detaches to a new buffer. The reference
    // returned is to the shared slot: a later call may replace what it refers to.
    if (stored.isValid() != k.present || list.size() != k.archives.size() || list.constData() != k.archives.constData()) {
        k = Kept();
        k.present = stored.isValid();
        k.archives = list;
    }
    return k;
}

const KuaiBoMessageList &records(Kept &k)
{
    if (!k.records)
        k.records = KuaiBoStore::dataRestore(k.archives);
    return *k.records;
}

const QSet<QString> &identities(Kept &k)
{
    if (!k.identities) {
        QSet<QString> all;
        for (const auto &r : records(k))
            all.insert(identity(*r));
        k.identities = std::move(all);
    }
    return *k.identities;
}

// The creation time of the newest message that has one.
std::optional<qint64> newestTime(Kept &k)
{
    if (!k.newestTime) {
        k.newestTime = std::optional<qint64>();
        // Entries are oldest first, so the search goes from the back and stops at the first set
        // time.
        for (qsizetype i = k.archives.size() - 1; i >= 0; --i) {
            const QVariant time = k.records ? k.records->at(i)->createTime()
                                            : archivedField(k.archives[i], QLatin1String("createTime"));
            if (JsonValue::isSet(time)) {
                k.newestTime = JsonValue::intValue(time);
                break;
            }
        }
    }
    return *k.newestTime;
}

KuaiBoMessageList newOnes(const QSet<QString> &known, const KuaiBoMessageList &incoming)
{
    // Starts from the known ones and grows, so a message repeated within the incoming list is
    // taken once, at its first place: with A known, A B B C gives B C.
    QSet<QString> seen = known;
    KuaiBoMessageList out;
    for (const auto &r : incoming) {
        const QString id = identity(*r);
        if (seen.contains(id))
            continue;
        seen.insert(id);
        out.append(r);
    }
    return out;
}

// Stores the archive and keeps it as the one in memory.
void save(Kept &k, const QVariantList &archives, const KuaiBoMessageList &list)
{
    // The same list goes to the defaults and into Kept, so the next kept() finds an equal pointer
    // and keeps the cache. Identities, unread flag and newest time are dropped, so a caller that
    // wants to keep the identities must copy them first.
    platform::UserDefaults::standardUserDefaults().setObject(archives, KuaiBoStore::archiveKey());
    platform::UserDefaults::standardUserDefaults().synchronize();
    Kept next;
    next.present = true;
    next.archives = archives;
    next.records = list;
    k = std::move(next);
}
} // namespace

QNetworkReply *KuaiBoStore::requestMessageWithBlock(Block block)
{
    QVariantMap params;
    if (const std::optional<QString> tags = AreaTags::currentText())
        params.insert(QStringLiteral("tags"), *tags);
    if (const std::optional<qint64> newest = newestTime(kept()))
        params.insert(QStringLiteral("startTime"), QString::number(*newest));
    return DOVDataService::requestMessageWithURL(
        QStringLiteral("/fileInfo/getBatchFileListToInterface.action"), params, QStringLiteral("POST"),
        [block](const QVariant &reply) {
            if (!reply.isValid()) {
                if (block)
                    block(std::nullopt, KuaiBoFetchFailed);
                return;
            }
            const QVariantList items = reply.toList();
            KuaiBoMessageList fresh;
            // A valid reply that is not a list counts as nothing new, not as a failure.
            if (reply.typeId() == QMetaType::QVariantList && !items.isEmpty())
                fresh = newOnes(identities(kept()), loadData(items));
            if (!fresh.isEmpty()) {
                const KuaiBoMessageList all = processKuaiBoMessage(fresh);
                if (block)
                    block(all, KuaiBoFetchNew);
                return;
            }
            if (block) {
                if (const auto kept = returnLastMessageArry())
                    block(kept, KuaiBoFetchNothingNew);
                else
                    block(std::nullopt, KuaiBoFetchNothing);
            }
        });
}

KuaiBoMessageList KuaiBoStore::loadData(const QVariantList &messages)
{
    // A number, text or list in the reply is no message.
    const KuaiBoMessageList out =
        BaseModel::createList<KuaiBoMessageModel>(QVariant(messages), BaseModel::OtherElements::Skipped);
    for (const auto &record : out) {
        // createTime counts milliseconds: 5999 gives 5 seconds after the epoch, the rest being
        // dropped.
        const qint64 seconds = JsonValue::intValue(record->createTime()) / 1000;
        record->setTime(QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::systemTimeZone())
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        record->setRead(0);
    }
    return out;
}

KuaiBoMessageList KuaiBoStore::onlyNew(const KuaiBoMessageList &kept, const KuaiBoMessageList &incoming)
{
    QSet<QString> known;
    for (const auto &r : kept)
        known.insert(identity(*r));
    return newOnes(known, incoming);
}

KuaiBoMessageList KuaiBoStore::processKuaiBoMessage(const KuaiBoMessageList &records)
{
    Kept &k = kept();
    KuaiBoMessageList list = ::records(k);
    const KuaiBoMessageList fresh = newOnes(identities(k), records);
    QVariantList archives = k.archives;
    // What is kept in memory is what the archive holds, read back as the next run reads it.
    for (const auto &r : fresh) {
        archives.append(r->encodeWithCoder());
        list.append(KuaiBoMessageModel::initWithCoder(archives.last().toByteArray()));
    }
    // Copied before save, which clears it. Adding the fresh identities spares working out the
    // whole set again.
    QSet<QString> known = *k.identities;
    for (const auto &r : fresh)
        known.insert(identity(*r));
    save(k, archives, list);
    k.identities = std::move(known);
    return list;
}

KuaiBoMessageList KuaiBoStore::markRead(const std::shared_ptr<KuaiBoMessageModel> &item, const KuaiBoMessageList &shown)
{
    item->setRead(1);
    Kept &k = kept();
    KuaiBoMessageList list = ::records(k);
    QVariantList archives = k.archives;
    const QString code = JsonValue::isSet(item->fileCode()) ? JsonValue::text(item->fileCode()) : QString();
    bool found = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const auto &r = list[i];
        // After another writer changed the archive the item is no longer one of the kept objects,
        // so its fileCode finds it; without a code only the same object matches.
        if (r == item || (!code.isEmpty() && JsonValue::text(r->fileCode()) == code)) {
            r->setRead(1);
            archives[i] = r->encodeWithCoder();
            found = true;
        }
    }
    if (!found) {
        // Not in the archive as it is now: the screen's list is what is kept.
        archives = dataConversion(shown);
        list = dataRestore(archives);
    }
    // The read mark is no part of an identity, so a found message leaves the set valid; a list
    // rebuilt from the screen needs a new one.
    std::optional<QSet<QString>> known = found ? k.identities : std::nullopt;
    save(k, archives, list);
    k.identities = std::move(known);
    return list;
}

std::optional<KuaiBoMessageList> KuaiBoStore::returnLastMessageArry()
{
    Kept &k = kept();
    if (!k.present)
        return std::nullopt;
    return records(k);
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
    Kept &k = kept();
    if (!k.unread) {
        // Newest first (new messages come unread); from the stored archive, decoding only the
        // read mark, when the records are not decoded yet.
        k.unread = false;
        // Stops at the first unread entry; an empty archive answers false.
        for (qsizetype i = k.archives.size() - 1; i >= 0 && !*k.unread; --i) {
            const QVariant read = k.records ? k.records->at(i)->read()
                                            : archivedField(k.archives[i], QLatin1String("read"));
            if (JsonValue::intValue(read) == 0)
                k.unread = true;
        }
    }
    return *k.unread;
}
