#pragma once

#include "model/BaseModel.h"

// A teaching-content column; also the item a buy-with-points prompt offers. The caller fills
// the item's name, its cost in points (INTEGRAL; the column list puts the undiscounted cost
// here and the discounted one in DISCOUNT) and the user's balance (userScore).
class ColumnModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant itemName READ itemName WRITE setItemName)
    Q_PROPERTY(QVariant INTEGRAL READ INTEGRAL WRITE setINTEGRAL)
    Q_PROPERTY(QVariant userScore READ userScore WRITE setUserScore)
    Q_PROPERTY(QVariant DISCOUNT READ DISCOUNT WRITE setDISCOUNT)
    ANLAN_FIELD(itemName, setItemName)
    ANLAN_FIELD(INTEGRAL, setINTEGRAL)
    ANLAN_FIELD(userScore, setUserScore)
    ANLAN_FIELD(DISCOUNT, setDISCOUNT)
};
