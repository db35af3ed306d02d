#include "devserver/services/PushGateway.h"

#include "devserver/DevServer.h"
#include "devserver/services/ServiceData.h"

#include <QMutexLocker>

namespace devserver {

namespace {

QStringList splitTags(const QString &text)
{
    QStringList out;
    for (const QString &t : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = t.trimmed();
        if (!trimmed.isEmpty())
            out.append(trimmed);
    }
    return out;
}

Reply unbound()
{
    return Reply::json(QVariantMap{{"error_code", 30608}, {"error_msg", "channel not bound"}});
}

Reply ok(const QVariantMap &extra = {})
{
    QVariantMap body = extra;
    body.insert("error_code", 0);
    return Reply::json(body);
}

} // namespace

std::shared_ptr<PushGateway> PushGateway::install(DevServer &server)
{
    auto gw = std::make_shared<PushGateway>();
    const QString role = QStringLiteral("push");

    server.setBuiltin(role, "POST", "/rest/bind", [gw](const Request &r) {
        const QString token = ServiceData::field(r, "device_token");
        if (ServiceData::field(r, "apikey").isEmpty() || token.isEmpty())
            return Reply::json(QVariantMap{{"error_code", 30602}, {"error_msg", "missing apikey or device_token"}});
        QMutexLocker lock(&gw->m_mutex);
        QString channelId = gw->m_channelByToken.value(token);
        if (channelId.isEmpty()) {
            const int n = gw->m_next++;
            channelId = QString::number(4000000000000000000LL + n);
            gw->m_channelByToken.insert(token, channelId);
            gw->m_channels.insert(channelId, Channel{QString::number(700000000 + n), {}, {}});
        }
        return ok({{"user_id", gw->m_channels.value(channelId).userId}, {"channel_id", channelId}});
    });

    server.setBuiltin(role, "POST", "/rest/tag/list", [gw](const Request &r) {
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

    auto changeTags = [gw](bool add) {
        return [gw, add](const Request &r) {
            QMutexLocker lock(&gw->m_mutex);
            auto it = gw->m_channels.find(ServiceData::field(r, "channel_id"));
            if (it == gw->m_channels.end())
                return unbound();
            for (const QString &tag : splitTags(ServiceData::field(r, "tags"))) {
                if (add)
                    it->tags.insert(tag);
                else
                    it->tags.remove(tag);
            }
            return ok();
        };
    };
    server.setBuiltin(role, "POST", "/rest/tag/set", changeTags(true));
    server.setBuiltin(role, "POST", "/rest/tag/del", changeTags(false));

    server.setBuiltin(role, "GET", "/rest/poll", [gw](const Request &r) {
        QMutexLocker lock(&gw->m_mutex);
        auto it = gw->m_channels.find(ServiceData::field(r, "channel_id"));
        if (it == gw->m_channels.end())
            return unbound();
        const QVariantList messages = it->queue;
        it->queue.clear();
        return ok({{"messages", messages}});
    });
    return gw;
}

int PushGateway::publish(const QStringList &tags, const QVariantMap &payload)
{
    QMutexLocker lock(&m_mutex);
    int delivered = 0;
    for (auto it = m_channels.begin(); it != m_channels.end(); ++it) {
        for (const QString &tag : tags) {
            if (it->tags.contains(tag)) {
                it->queue.append(payload);
                ++delivered;
                break;
            }
        }
    }
    return delivered;
}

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
