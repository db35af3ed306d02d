#pragma once

#include "model/BaseModel.h"

// One points package of the education-content server.
class IntegralModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant integralCode READ integralCode WRITE setIntegralCode)
    Q_PROPERTY(QVariant amount READ amount WRITE setAmount)
    Q_PROPERTY(QVariant startTime READ startTime WRITE setStartTime)
    Q_PROPERTY(QVariant endTime READ endTime WRITE setEndTime)
    Q_PROPERTY(QVariant integralScore READ integralScore WRITE setIntegralScore)
    ANLAN_FIELD(integralCode, setIntegralCode)
    ANLAN_FIELD(amount, setAmount)
    ANLAN_FIELD(startTime, setStartTime)
    ANLAN_FIELD(endTime, setEndTime)
    ANLAN_FIELD(integralScore, setIntegralScore)
};
