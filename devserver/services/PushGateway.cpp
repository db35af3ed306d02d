/*
 * Gives devices a channel, keeps the channel's tags and passes published messages to the polls
 * waiting on it. A publish queues a message and calls deliver; a new poll joins the channel's
 * waiting list and calls deliver too. deliver answers a poll and marks the messages as being sent,
 * and reported later removes them or frees them for another poll. Once install has registered the
 * endpoints, m_mutex guards the channels, queues and counters. New bindings and tag requests are
 * saved to the state file, queues are not.
 */
#include "devserver/services/PushGateway.h"

#include "devserver/DevServer.h"
#include "devserver/services/PushEndpoints.h"
#include "devserver/services/ServiceData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSaveFile>

namespace devserver {

namespace {

Reply unbound()
{
    return Reply::json(QVariantMap{{"error_code", PushGateway::kChannelNotBound}, {"error_msg", "channel not bound"}});
}

// The code is inserted last, so it stays 0 even if extra carries an "error_code".
Reply ok(const QVariantMap &extra = {})
{
    QVariantMap body = extra;
    body.insert("error_code", 0);
    return Reply::json(body);
}

} // namespace

// Called from install before the endpoints are registered. Without a file the gateway keeps its
// starting values; content that is not JSON reads as an empty map, which gives the same result.
void PushGateway::load()
{
    QFile file(m_stateFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QVariantMap state = QJsonDocument::fromJson(file.readAll()).toVariant().toMap();
    QMutexLocker lock(&m_mutex);
    // A missing "next" reads as 0 and becomes 1, the first number bind hands out.
    m_next = qMax(1, state.value("next").toInt());
    for (const QVariant &entry : state.value("channels").toList()) {
        const QVariantMap c = entry.toMap();
        const QString channelId = c.value("channelId").toString();
        const QString token = c.value("deviceToken").toString();
        // An entry needs both: the token to find the channel when the device binds again, and the
        // channel id for the other requests.
        if (channelId.isEmpty() || token.isEmpty())
            continue;
        const QStringList tags = c.value("tags").toStringList();
        m_channelByToken.insert(token, channelId);
        m_channels.insert(channelId, Channel{c.value("userId").toString(), QSet<QString>(tags.begin(), tags.end()), {}, {}});
    }
}

// Writes the whole state each time, walking the tokens to reach their channels.
void PushGateway::save() const
{
    QVariantList channels;
    for (auto it = m_channelByToken.begin(); it != m_channelByToken.end(); ++it) {
        // In a const method this lookup returns a value and cannot add an entry; the reference
        // keeps that value alive for the rest of the loop body.
        const Channel &channel = m_channels[it.value()];
        QStringList tags(channel.tags.begin(), channel.tags.end());
        // A QSet has no fixed order, so sorting keeps a channel's unchanged tags the same from one
        // save to the next.
        tags.sort();
        channels.append(QVariantMap{{"deviceToken", it.key()},
                                    {"channelId", it.value()},
                                    {"userId", channel.userId},
                                    {"tags", tags}});
    }
    QDir().mkpath(QFileInfo(m_stateFile).absolutePath());
    // The old file stays in place until commit succeeds. A failure is only logged: the change
    // still holds in memory and is written with the next save that works.
    QSaveFile out(m_stateFile);
    if (!out.open(QIODevice::WriteOnly)) {
        qWarning("devserver: cannot write %s", qPrintable(m_stateFile));
        return;
    }
    out.write(QJsonDocument::fromVariant(QVariantMap{{"next", m_next}, {"channels", channels}}).toJson());
    if (!out.commit())
        qWarning("devserver: cannot write %s", qPrintable(m_stateFile));
}

std::shared_ptr<PushGateway> PushGateway::install(DevServer &server, const ServiceData &data)
{
    // Must be owned by a shared_ptr, since deliver calls weak_from_this. The handlers keep copies
    // of the pointer, and with them the gateway alive.
    auto gw = std::make_shared<PushGateway>();
    gw->m_stateFile = data.filePath(QString::fromLatin1(kStateFile));
    gw->load();
    const QString role = QString::fromLatin1(PushEndpoints::kRole);

    server.setBuiltin(role, "POST", PushEndpoints::kBind, [gw](const Request &r) {
        const QString token = ServiceData::field(r, "device_token");
        if (ServiceData::field(r, "apikey").isEmpty() || token.isEmpty())
            return Reply::json(QVariantMap{{"error_code", 30602}, {"error_msg", "missing apikey or device_token"}});
        QMutexLocker lock(&gw->m_mutex);
        QString channelId = gw->m_channelByToken.value(token);
        if (channelId.isEmpty()) {
            // One number gives both ids: n = 1 makes channel "4000000000000000001" and user
            // "700000001". The raised counter is saved with the binding, so a restart does not
            // give the number out again.
            const int n = gw->m_next++;
            channelId = QString::number(4000000000000000000LL + n);
            gw->m_channelByToken.insert(token, channelId);
            gw->m_channels.insert(channelId, Channel{QString::number(700000000 + n), {}, {}, {}});
            gw->save();
        }
        return ok({{"user_id", gw->m_channels.value(channelId).userId}, {"channel_id", channelId}});
    });

    server.setBuiltin(role, "POST", PushEndpoints::kTagList, [gw](const Request &r) {
        QMutexLocker lock(&gw->m_mutex);
        const auto it = gw->m_channels.constFind(ServiceData::field(r, "channel_id"));
        if (it == gw->m_channels.constEnd())
            return unbound();
        QStringList names(it->tags.begin(), it->tags.end());
        names.sort();
        QVariantList tags;
        for (const QString &name : names)
            tags.append(QVariantMap{{"name", name}});
        return ok({{"response_params", QVariantMap{{"tags", tags}}}});
    });

    // Builds the handler for either endpoint, with the direction captured as add. Setting keeps
    // the tags already there, and removing one the channel lacks changes nothing. The file is
    // written once per request, after the whole list.
    auto changeTags = [gw](bool add) {
        return [gw, add](const Request &r) {
            QMutexLocker lock(&gw->m_mutex);
            auto it = gw->m_channels.find(ServiceData::field(r, "channel_id"));
            if (it == gw->m_channels.end())
                return unbound();
            for (const QString &tag : PushGateway::splitTags(ServiceData::field(r, "tags"))) {
                if (add)
                    it->tags.insert(tag);
                else
                    it->tags.remove(tag);
            }
            gw->save();
            return ok();
        };
    };
    server.setBuiltin(role, "POST", PushEndpoints::kTagSet, changeTags(true));
    server.setBuiltin(role, "POST", PushEndpoints::kTagDel, changeTags(false));

    server.setBuiltin(role, "GET", PushEndpoints::kPoll, [gw](const Request &r) {
        const QString channelId = ServiceData::field(r, "channel_id");
        // A missing or non-numeric wait becomes 0, -5 becomes 0 and 90 becomes 60, passed on below
        // as 60000.
        const int wait = qBound(0, ServiceData::field(r, "wait").toInt(), kMostWaitSeconds);
        {
            // Released at the end of this block, because the callback below takes the same
            // non-recursive mutex.
            QMutexLocker lock(&gw->m_mutex);
            if (!gw->m_channels.contains(channelId))
                return unbound();
        }
        // Held even when something is queued (answered at once then), so that what the poll
        // is given leaves the queue only once its answer is written.
        return Reply::held(wait * 1000, ok({{"messages", QVariantList()}}), [gw, channelId](const HeldReply &held) {
            QMutexLocker lock(&gw->m_mutex);
            // Looked up again, since the lock was let go after the first check and an iterator
            // from then could be stale.
            auto it = gw->m_channels.find(channelId);
            if (it == gw->m_channels.end()) {
                held.answer(unbound());
                return;
            }
            // Polls that are no longer open are dropped before the new one joins, so they do not
            // pile up on a channel that gets no messages.
            it->waiting.removeIf([](const HeldReply &h) { return !h.isOpen(); });
            it->waiting.append(held);
            gw->deliver(channelId);
        });
    });
    return gw;
}

void PushGateway::deliver(const QString &channelId)
{
    const auto it = m_channels.find(channelId);
    if (it == m_channels.end())
        return;
    // Messages already handed to another poll are skipped: with 5 and 6 being sent and 7 new, only
    // 7 goes out. The ids are kept because the queue may have changed by the time the write is
    // reported.
    QVariantList messages;
    QList<quint64> ids;
    for (const Queued &queued : std::as_const(it->queue)) {
        if (!queued.sending) {
            messages.append(queued.payload);
            ids.append(queued.id);
        }
    }
    while (!ids.isEmpty() && !it->waiting.isEmpty()) {
        // The longest-waiting poll goes first and leaves the list whether or not it takes the
        // answer.
        const HeldReply held = it->waiting.takeFirst();
        // Weak, so a pending write does not keep the gateway alive; a report that arrives after it
        // is gone does nothing.
        const std::weak_ptr<PushGateway> self = weak_from_this();
        // A poll whose client already left refuses the answer: the messages stay queued.
        const bool taken = held.answer(ok({{"messages", messages}}), [self, channelId, ids](bool written) {
            if (const auto gw = self.lock())
                gw->reported(channelId, ids, written);
        });
        if (!taken)
            continue;
        // Set after the answer is handed over, yet before the report can be acted on: reported
        // needs the mutex the caller holds here.
        for (Queued &queued : it->queue)
            queued.sending = queued.sending || ids.contains(queued.id);
        // One poll takes all the messages; the others keep waiting for later ones.
        return;
    }
}

// Takes the mutex itself, unlike deliver, so it must not be called with it held.
void PushGateway::reported(const QString &channelId, const QList<quint64> &ids, bool written)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_channels.find(channelId);
    if (it == m_channels.end())
        return;
    if (written) {
        // Matched by id and not by position, as publish may have added messages during the write.
        it->queue.removeIf([&ids](const Queued &queued) { return ids.contains(queued.id); });
        return;
    }
    for (Queued &queued : it->queue) {
        if (ids.contains(queued.id))
            queued.sending = false;
    }
    // Comes after the flags are cleared, or deliver would skip these messages. Another waiting
    // poll can then take them at once.
    deliver(channelId);
}

// Counts the channels the message was queued for, whether or not a poll was there to take it.
int PushGateway::publish(const QStringList &tags, const QVariantMap &payload)
{
    QMutexLocker lock(&m_mutex);
    int delivered = 0;
    for (auto it = m_channels.begin(); it != m_channels.end(); ++it) {
        for (const QString &tag : tags) {
            if (it->tags.contains(tag)) {
                it->queue.append(Queued{m_nextMessage++, payload, false});
                // deliver neither adds nor removes a channel, so the loop's iterator stays valid.
                deliver(it.key());
                ++delivered;
                // A channel holding several of the tags gets the message once: for tags a and b, a
                // channel with both adds one entry and counts as 1.
                break;
            }
        }
    }
    return delivered;
}

// " a, ,b," gives "a" and "b": the split drops the empty part after the last comma, the check
// after trimming drops the blank one.
QStringList PushGateway::splitTags(const QString &text)
{
    QStringList out;
    for (const QString &t : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = t.trimmed();
        if (!trimmed.isEmpty())
            out.append(trimmed);
    }
    return out;
}

// An unknown channel gives an empty list, just as a channel without tags does.
QStringList PushGateway::tagsOf(const QString &channelId) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_channels.constFind(channelId);
    if (it == m_channels.constEnd())
        return {};
    QStringList names(it->tags.begin(), it->tags.end());
    names.sort();
    return names;
}

} // namespace devserver
