#pragma once

#include "devserver/HeldReply.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace devserver {

class DevServer;
class ServiceData;

// The push service's gateway on the "push" role: binding a device gives it a user id and a
// channel id (the same ones again for the same device token); each channel keeps its tags
// and a queue of notifications that the device collects by polling.
//
//   POST /rest/bind      apikey, device_token     {"error_code":0,"user_id","channel_id"}
//   POST /rest/tag/list  channel_id               {"error_code":0,"response_params":{"tags":[{"name"}]}}
//   POST /rest/tag/set   channel_id, tags (a,b)   adds the tags
//   POST /rest/tag/del   channel_id, tags (a,b)   removes the tags
//   GET  /rest/poll      channel_id [, wait]      {"error_code":0,"messages":[payload ...]}
// A notification leaves the channel's queue once its poll's answer was written whole to a
// client still connected; while that write is under way it is not handed to another poll,
// and when the client had left or the write failed it stays for the next poll.
// With wait (seconds, at most kMostWaitSeconds) a poll that finds nothing queued is held
// until something is published for the channel or the wait runs out (then answered with no
// messages): a long poll, so an idle client sends one request in that time, not one a
// second, and hears a notification as soon as it is published.
// An unknown channel answers {"error_code":30608,"error_msg":"channel not bound"}.
//
// The bindings (device token, ids, tags) outlive a restart: they are kept in
// push/bindings.json of the data folder, rewritten atomically on every change and read
// back at the start. Queued notifications are not kept. A gateway given a fresh data folder
// knows no channel, so a client still polling an old one is told "channel not bound".
class PushGateway : public std::enable_shared_from_this<PushGateway> {
public:
    static constexpr int kChannelNotBound = 30608;
    static constexpr const char *kStateFile = "push/bindings.json";
    static constexpr int kMostWaitSeconds = 60;

    static std::shared_ptr<PushGateway> install(DevServer &server, const ServiceData &data);

    // Queues the payload for every channel holding at least one of the tags; answers how
    // many channels got it. Thread-safe.
    int publish(const QStringList &tags, const QVariantMap &payload);
    QStringList tagsOf(const QString &channelId) const;
    // The tags of a comma-separated list as requests give them: trimmed, empty ones left out.
    static QStringList splitTags(const QString &text);

private:
    struct Queued {
        quint64 id = 0;
        QVariantMap payload;
        bool sending = false; // handed to a poll whose write has not been reported yet
    };
    struct Channel {
        QString userId;
        QSet<QString> tags;
        QList<Queued> queue;
        QList<HeldReply> waiting; // long polls held for this channel
    };
    void load();
    // Hands what the channel has queued and not already on its way to the first held poll
    // that still takes it. With m_mutex held.
    void deliver(const QString &channelId);
    // The report of a poll's answer: written, its notifications leave the queue; not, they
    // go to the next poll.
    void reported(const QString &channelId, const QList<quint64> &ids, bool written);
    void save() const; // with m_mutex held

    QString m_stateFile;
    mutable QMutex m_mutex;
    QHash<QString, QString> m_channelByToken;
    QHash<QString, Channel> m_channels;
    int m_next = 1;
    quint64 m_nextMessage = 1;
};

} // namespace devserver
