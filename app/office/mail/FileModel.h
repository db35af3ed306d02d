/*
 * Holds one mail as loosely typed properties that the mail screens read through JsonValue, as text
 * or as a number, at the moment they draw. Each Q_PROPERTY needs the ANLAN_FIELD line with the
 * same getter and setter names, so a new field takes both lines. In the folder screens `fileCode`
 * is the key of a chosen mail, `fileType` tells sent "S" from received "R", and `isreaded` "0"
 * shows the unread mark. `isdeleted` is changed on the server to "1" for the trash, "0" for a
 * restore and "2" for deletion for good.
 */
#pragma once

#include "model/BaseModel.h"

// One internal mail ("file") as the office server describes it; every value is kept as the
// server sent it. The list replies fill `fileContent` and `receiverName`, the detail reply
// also `content`, `receiverNames` and `attachmentArr` (the attachment list as JSON text,
// which the detail screen replaces with its parsed list).
class FileModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant fileCode READ fileCode WRITE setFileCode)
    Q_PROPERTY(QVariant fileType READ fileType WRITE setFileType)
    Q_PROPERTY(QVariant fileTitle READ fileTitle WRITE setFileTitle)
    Q_PROPERTY(QVariant fileContent READ fileContent WRITE setFileContent)
    Q_PROPERTY(QVariant content READ content WRITE setContent)
    Q_PROPERTY(QVariant createTime READ createTime WRITE setCreateTime)
    Q_PROPERTY(QVariant senderName READ senderName WRITE setSenderName)
    Q_PROPERTY(QVariant senderCode READ senderCode WRITE setSenderCode)
    Q_PROPERTY(QVariant receiverName READ receiverName WRITE setReceiverName)
    Q_PROPERTY(QVariant receiverNames READ receiverNames WRITE setReceiverNames)
    Q_PROPERTY(QVariant categoryName READ categoryName WRITE setCategoryName)
    Q_PROPERTY(QVariant attachmentCount READ attachmentCount WRITE setAttachmentCount)
    Q_PROPERTY(QVariant isreaded READ isreaded WRITE setIsreaded)
    Q_PROPERTY(QVariant iscollection READ iscollection WRITE setIscollection)
    Q_PROPERTY(QVariant isdeleted READ isdeleted WRITE setIsdeleted)
    Q_PROPERTY(QVariant attachmentArr READ attachmentArr WRITE setAttachmentArr)
    Q_PROPERTY(QVariant fileLevel READ fileLevel WRITE setFileLevel)
    Q_PROPERTY(QVariant keyword READ keyword WRITE setKeyword)
    Q_PROPERTY(QVariant locateCode READ locateCode WRITE setLocateCode)
    Q_PROPERTY(QVariant referenceNum READ referenceNum WRITE setReferenceNum)
    Q_PROPERTY(QVariant sendFileType READ sendFileType WRITE setSendFileType)
    ANLAN_FIELD(fileCode, setFileCode)
    ANLAN_FIELD(fileType, setFileType)
    ANLAN_FIELD(fileTitle, setFileTitle)
    ANLAN_FIELD(fileContent, setFileContent)
    ANLAN_FIELD(content, setContent)
    ANLAN_FIELD(createTime, setCreateTime)
    ANLAN_FIELD(senderName, setSenderName)
    ANLAN_FIELD(senderCode, setSenderCode)
    ANLAN_FIELD(receiverName, setReceiverName)
    ANLAN_FIELD(receiverNames, setReceiverNames)
    ANLAN_FIELD(categoryName, setCategoryName)
    ANLAN_FIELD(attachmentCount, setAttachmentCount)
    ANLAN_FIELD(isreaded, setIsreaded)
    ANLAN_FIELD(iscollection, setIscollection)
    ANLAN_FIELD(isdeleted, setIsdeleted)
    ANLAN_FIELD(attachmentArr, setAttachmentArr)
    ANLAN_FIELD(fileLevel, setFileLevel)
    ANLAN_FIELD(keyword, setKeyword)
    ANLAN_FIELD(locateCode, setLocateCode)
    ANLAN_FIELD(referenceNum, setReferenceNum)
    ANLAN_FIELD(sendFileType, setSendFileType)

public:
    // Takes no parent, as the folder screens hold mails by std::shared_ptr and a QObject parent
    // would delete them a second time. A QObject cannot be copied, so rows, choices and the detail
    // screen pass the pointer around.
    FileModel() = default;
};
