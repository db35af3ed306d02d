#pragma once

#include "model/BaseModel.h"

// A teaching-content column, and the item a buy-with-points prompt offers. The reply fills
// its code, name, price (INTEGRAL) and discount; the screens fill the rest: the prompt's
// item name, the user's balance (userScore), and for a literacy column the points check's
// undiscounted price in INTEGRAL and discounted one in DISCOUNT.
class ColumnModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant COLUMNSCODE READ COLUMNSCODE WRITE setCOLUMNSCODE)
    Q_PROPERTY(QVariant COLUMNSNAME READ COLUMNSNAME WRITE setCOLUMNSNAME)
    Q_PROPERTY(QVariant itemName READ itemName WRITE setItemName)
    Q_PROPERTY(QVariant INTEGRAL READ INTEGRAL WRITE setINTEGRAL)
    Q_PROPERTY(QVariant userScore READ userScore WRITE setUserScore)
    Q_PROPERTY(QVariant DISCOUNT READ DISCOUNT WRITE setDISCOUNT)
    ANLAN_FIELD(COLUMNSCODE, setCOLUMNSCODE)
    ANLAN_FIELD(COLUMNSNAME, setCOLUMNSNAME)
    ANLAN_FIELD(itemName, setItemName)
    ANLAN_FIELD(INTEGRAL, setINTEGRAL)
    ANLAN_FIELD(userScore, setUserScore)
    ANLAN_FIELD(DISCOUNT, setDISCOUNT)
};
