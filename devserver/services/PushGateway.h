#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace devserver {

class DevServer;

// The push service's gateway on the "push" role: binding a device gives it a user id and a
// channel id (the same ones again for the same device token); each channel keeps its tags
// and a queue of notifications that the device collects by polling.
//
//   POST /rest/bind      apikey, device_token     {"error_code":0,"user_id","channel_id"}
//   POST /rest/tag/list  channel_id               {"error_code":0,"response_params":{"tags":[{"name"}]}}
//   POST /rest/tag/set   channel_id, tags (a,b)   adds the tags
//   POST /rest/tag/del   channel_id, tags (a,b)   removes the tags
//   GET  /rest/poll      channel_id               {"error_code":0,"messages":[payload ...]} (drains)
// An unknown channel answers {"error_code":30608,"error_msg":"channel not bound"}.
class PushGateway {
public:
    static std::shared_ptr<PushGateway> install(DevServer &server);

    // Queues the payload for every channel holding at least one of the tags; answers how
    // many channels got it. Thread-safe.
    int publish(const QStringList &tags, const QVariantMap &payload);
    QStringList tagsOf(const QString &channelId) const;

private:
    struct Channel {
        QString userId;
        QSet<QString> tags;
        QVariantList queue;
    };
    mutable QMutex m_mutex;
    QHash<QString, QString> m_channelByToken;
    QHash<QString, Channel> m_channels;
    int m_next = 1;
};

} // namespace devserver
