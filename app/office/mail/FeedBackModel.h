#pragma once

#include "model/BaseModel.h"

// One receiver of a sent mail: who, whether the mail has reached them ("isreceived" "1")
// and whether they have read it ("isreaded" "1").
class FeedBackModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant receiverCode READ receiverCode WRITE setReceiverCode)
    Q_PROPERTY(QVariant receiverName READ receiverName WRITE setReceiverName)
    Q_PROPERTY(QVariant isreaded READ isreaded WRITE setIsreaded)
    Q_PROPERTY(QVariant isreceived READ isreceived WRITE setIsreceived)
    ANLAN_FIELD(receiverCode, setReceiverCode)
    ANLAN_FIELD(receiverName, setReceiverName)
    ANLAN_FIELD(isreaded, setIsreaded)
    ANLAN_FIELD(isreceived, setIsreceived)

public:
    FeedBackModel() = default;
};
