#pragma once

#include "model/BaseModel.h"

// One attachment of a mail: its address (made whole by the detail screen), its code and
// the file name shown to the user.
class AttachMentModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant relativePath READ relativePath WRITE setRelativePath)
    Q_PROPERTY(QVariant attachmentCode READ attachmentCode WRITE setAttachmentCode)
    Q_PROPERTY(QVariant attachmentName READ attachmentName WRITE setAttachmentName)
    ANLAN_FIELD(relativePath, setRelativePath)
    ANLAN_FIELD(attachmentCode, setAttachmentCode)
    ANLAN_FIELD(attachmentName, setAttachmentName)

public:
    AttachMentModel() = default;
};
