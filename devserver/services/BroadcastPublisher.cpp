/*
 * Stores broadcasts by tag, announces new ones through the push gateway and lets clients fetch
 * them. install loads the stored items and binds three handlers to one shared publisher: a list by
 * tags and time, a lookup by file code, and publishing. publish stores the items first and then
 * pushes a message whose messageId is the file code, which the lookup resolves. The item list,
 * last time and counter are guarded by m_mutex once the handlers are bound.
 */
#include "devserver/services/BroadcastPublisher.h"

#include "devserver/DevServer.h"
#include "devserver/services/BroadcastEndpoints.h"
#include "devserver/services/PushGateway.h"
#include "devserver/services/PushEndpoints.h"
#include "devserver/services/ServiceData.h"

#include <QDateTime>
#include <QMutexLocker>

#include <algorithm>

namespace devserver {

// The caller and the handlers share ownership of the publisher. The gateway may be null;
// publishing then only stores.
std::shared_ptr<BroadcastPublisher> BroadcastPublisher::install(DevServer &server, const ServiceData &data,
                                                                std::shared_ptr<PushGateway> gateway)
{
    auto pub = std::make_shared<BroadcastPublisher>();
    pub->m_gateway = std::move(gateway);
    for (const QVariant &item : data.load("oa/quick_broadcasts.json").toList())
        pub->m_items.append(item.toMap());

    server.setBuiltin("oa", "POST", BroadcastEndpoints::kBatchList,
                      [pub](const Request &r) {
                          const QString start = ServiceData::field(r, "startTime");
                          bool ok = false;
                          const qint64 startTime = start.toLongLong(&ok);
                          // A missing or unreadable startTime becomes -1, which turns the time
                          // filter off. A plain "0" is a valid time and keeps it on.
                          return Reply::json(pub->batchFor(PushGateway::splitTags(ServiceData::field(r, "tags")),
                                                           ok ? startTime : -1));
                      });
    server.setBuiltin("oa", "POST", BroadcastEndpoints::kFileInfo,
                      [pub](const Request &r) {
                          // A file type other than "B" and an unknown code both answer a null
                          // result, not an empty object.
                          if (ServiceData::field(r, "fileType") != QLatin1String("B"))
                              return Reply::json(QVariantMap{{"result", QVariant::fromValue(nullptr)}});
                          const QVariantMap item = pub->find(ServiceData::field(r, "fileCode"));
                          if (item.isEmpty())
                              return Reply::json(QVariantMap{{"result", QVariant::fromValue(nullptr)}});
                          QVariantMap result = item;
                          // The text goes out under both keys, "fileContent" and "content".
                          result.insert("content", item.value("fileContent"));
                          return Reply::json(QVariantMap{{"result", result}});
                      });
    server.setBuiltin(PushEndpoints::kRole, "POST", PushEndpoints::kPublish, [pub](const Request &r) {
        const QStringList tags = PushGateway::splitTags(ServiceData::field(r, "tags"));
        const QString title = ServiceData::field(r, "title");
        // Only tags and title are required; the content may be empty.
        if (tags.isEmpty() || title.isEmpty())
            return Reply::json(QVariantMap{{"error_code", 30602}, {"error_msg", "tags and title are required"}}, 400);
        QVariantMap answer = pub->publish(tags, title, ServiceData::field(r, "content"),
                                          ServiceData::field(r, "senderName"));
        answer.insert("error_code", 0);
        return Reply::json(answer);
    });
    return pub;
}

QVariantMap BroadcastPublisher::publish(const QStringList &tags, const QString &title,
                                        const QString &content, const QString &senderName)
{
    QString fileCode;
    {
        // The inner block frees the mutex before the gateway is called, so a slow push does not
        // hold up fetches.
        QMutexLocker lock(&m_mutex);
        // Strictly increasing times, so a fetch "after the newest kept" never misses one.
        const qint64 now = std::max(QDateTime::currentMSecsSinceEpoch(), m_lastTime + 1);
        // Two broadcasts in the same millisecond, say 5000, get 5000 and 5001. After the clock is
        // set back, times go on from the last one used.
        m_lastTime = now;
        fileCode = QStringLiteral("KB%1%2").arg(now).arg(m_next++);
        const QString sender = senderName.isEmpty() ? QStringLiteral("市教育局") : senderName;
        // One item per tag, all with the same code and time, so they differ only in "tag". A fetch
        // for two of these tags returns the broadcast twice.
        for (const QString &tag : tags) {
            m_items.append(QVariantMap{{"fileTitle", title},
                                       {"createTime", now},
                                       {"creatorCode", "admin"},
                                       {"creatorName", sender},
                                       {"fileContent", content},
                                       {"tag", tag},
                                       {"fileCode", fileCode},
                                       {"fileSummary", content.left(40)},
                                       {"inscribe", sender},
                                       {"pushSummary", title}});
        }
    }
    const QVariantMap payload{{"aps", QVariantMap{{"alert", title}, {"badge", 1}, {"sound", "default"}}},
                              {"title", title},
                              {"messageId", fileCode},
                              {"senderName", senderName.isEmpty() ? QStringLiteral("市教育局") : senderName},
                              {"batch", "1"},
                              {"sound", "notifysound"}};
    // Comes after storing, so a client that fetches as soon as the push arrives finds the item.
    // Without a gateway the count is 0.
    const int channels = m_gateway ? m_gateway->publish(tags, payload) : 0;
    return {{"fileCode", fileCode}, {"channels", channels}};
}

QVariantList BroadcastPublisher::batchFor(const QStringList &tags, qint64 startTime) const
{
    QMutexLocker lock(&m_mutex);
    QList<QVariantMap> hits;
    for (const QVariantMap &item : m_items) {
        if (!tags.contains(item.value("tag").toString()))
            continue;
        // An item at exactly startTime is left out: a client sends the time of the newest item it
        // has and gets only later ones.
        if (startTime >= 0 && item.value("createTime").toLongLong() <= startTime)
            continue;
        hits.append(item);
    }
    // Oldest first. The sort is stable, so the items of one broadcast, which share a time, stay in
    // the order of their tags.
    std::stable_sort(hits.begin(), hits.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value("createTime").toLongLong() < b.value("createTime").toLongLong();
    });
    QVariantList out;
    for (const QVariantMap &h : hits)
        out.append(h);
    return out;
}

QVariantMap BroadcastPublisher::find(const QString &fileCode) const
{
    QMutexLocker lock(&m_mutex);
    // Returns a copy, usable after the lock is gone. With several tags under one code the first
    // item is enough, as the text is the same in each. An empty code finds nothing.
    for (const QVariantMap &item : m_items)
        if (!fileCode.isEmpty() && item.value("fileCode").toString() == fileCode)
            return item;
    return {};
}

} // namespace devserver
