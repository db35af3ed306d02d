#pragma once

#include "model/BaseModel.h"

// One expert of the contest's guidance, filled by the model base from an expert object of
// the list reply (keys without a field are dropped).
class ExpertModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant expertCode READ expertCodeValue WRITE setExpertCode)
    Q_PROPERTY(QVariant expertName READ expertName WRITE setExpertName)
    Q_PROPERTY(QVariant guidanceFee READ guidanceFee WRITE setGuidanceFee)
    Q_PROPERTY(QVariant expertPhoto READ expertPhoto WRITE setExpertPhoto)
    Q_PROPERTY(QVariant expertDesc READ expertDesc WRITE setExpertDesc)
    Q_PROPERTY(QVariant updateTime READ updateTime WRITE setUpdateTime)
    ANLAN_FIELD(expertCodeValue, setExpertCode)
    ANLAN_FIELD(expertName, setExpertName)
    ANLAN_FIELD(guidanceFee, setGuidanceFee)
    ANLAN_FIELD(expertPhoto, setExpertPhoto)
    ANLAN_FIELD(expertDesc, setExpertDesc)
    ANLAN_FIELD(updateTime, setUpdateTime)

public:
    // The whole-number value of the reply's "expertCode".
    qint64 expertCode() const;
};
