#pragma once

#include "model/BaseModel.h"

#include <QByteArray>

// One quick broadcast: filled from the office server's JSON by the model base, and kept
// in the device's archive with eleven of its fields.
class KuaiBoMessageModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant fileTitle READ fileTitle WRITE setFileTitle)
    Q_PROPERTY(QVariant createTime READ createTime WRITE setCreateTime)
    Q_PROPERTY(QVariant creatorCode READ creatorCode WRITE setCreatorCode)
    Q_PROPERTY(QVariant creatorName READ creatorName WRITE setCreatorName)
    Q_PROPERTY(QVariant fileContent READ fileContent WRITE setFileContent)
    Q_PROPERTY(QVariant tag READ tag WRITE setTag)
    Q_PROPERTY(QVariant fileCode READ fileCode WRITE setFileCode)
    Q_PROPERTY(QVariant fileSummary READ fileSummary WRITE setFileSummary)
    Q_PROPERTY(QVariant htmlUrl READ htmlUrl WRITE setHtmlUrl)
    Q_PROPERTY(QVariant htmlFilterImgUrl READ htmlFilterImgUrl WRITE setHtmlFilterImgUrl)
    Q_PROPERTY(QVariant fileExpandCode READ fileExpandCode WRITE setFileExpandCode)
    Q_PROPERTY(QVariant inscribe READ inscribe WRITE setInscribe)
    Q_PROPERTY(QVariant pushSummary READ pushSummary WRITE setPushSummary)
    Q_PROPERTY(QVariant thumbnailUrl READ thumbnailUrl WRITE setThumbnailUrl)
    Q_PROPERTY(QVariant time READ time WRITE setTime)
    Q_PROPERTY(QVariant read READ read WRITE setRead)

    ANLAN_FIELD(fileTitle, setFileTitle)
    ANLAN_FIELD(createTime, setCreateTime)
    ANLAN_FIELD(creatorCode, setCreatorCode)
    ANLAN_FIELD(creatorName, setCreatorName)
    ANLAN_FIELD(fileContent, setFileContent)
    ANLAN_FIELD(tag, setTag)
    ANLAN_FIELD(fileCode, setFileCode)
    ANLAN_FIELD(fileSummary, setFileSummary)
    ANLAN_FIELD(htmlUrl, setHtmlUrl)
    ANLAN_FIELD(htmlFilterImgUrl, setHtmlFilterImgUrl)
    ANLAN_FIELD(fileExpandCode, setFileExpandCode)
    ANLAN_FIELD(inscribe, setInscribe)
    ANLAN_FIELD(pushSummary, setPushSummary)
    ANLAN_FIELD(thumbnailUrl, setThumbnailUrl)
    ANLAN_FIELD(time, setTime)
    ANLAN_FIELD(read, setRead)

public:
    KuaiBoMessageModel() = default;

    // The archived fields, in archive order.
    static const QStringList &archiveKeys();
    // One message's archive: the eleven fields (absent ones left out) as JSON.
    QByteArray encodeWithCoder() const;
    // A record from an archive; a damaged archive gives an empty record.
    static std::shared_ptr<KuaiBoMessageModel> initWithCoder(const QByteArray &archive);
};
