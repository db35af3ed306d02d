#pragma once

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace devserver {

class DevServer;
class ServiceData;
class PushGateway;

// The quick broadcasts of the office server: the demo ones of data/oa/quick_broadcasts.json
// and those published while the server runs. Publishing (POST /rest/publish on the "push"
// role, form fields tags (a,b), title, content, senderName) keeps the broadcast and sends its
// notification to every channel holding one of its tags. The office server serves them:
//
//   POST /velt_oa//fileInfo/getBatchFileListToInterface.action  tags, startTime
//       a bare array of the broadcasts for any of the tags, created strictly after startTime
//       (all of them without startTime), oldest first; none without tags
//   POST /velt_oa/fileManager/getFileInfoToInterface.action  fileCode, fileType "B"
//       {"result": {"fileTitle", "content", ...}}; {"result": null} for an unknown code
class BroadcastPublisher {
public:
    static std::shared_ptr<BroadcastPublisher> install(DevServer &server, const ServiceData &data,
                                                       std::shared_ptr<PushGateway> gateway);

    // Keeps one broadcast per tag (as the office server sends one item per tag) and
    // notifies the tags' channels. Answers the new file code and the number of channels.
    QVariantMap publish(const QStringList &tags, const QString &title, const QString &content,
                        const QString &senderName);

private:
    QVariantList batchFor(const QStringList &tags, qint64 startTime) const;
    QVariantMap find(const QString &fileCode) const;

    mutable QMutex m_mutex;
    QList<QVariantMap> m_items;
    std::shared_ptr<PushGateway> m_gateway;
    int m_next = 1;
    qint64 m_lastTime = 0;
};

} // namespace devserver
