#pragma once

#include "model/BaseModel.h"

// One card of a picture-card list: its picture (relative to the card server), its name and
// the category code the reader opens with.
class DetailCatagoryModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant imgUrl READ imgUrl WRITE setImgUrl)
    Q_PROPERTY(QVariant cnName READ cnName WRITE setCnName)
    Q_PROPERTY(QVariant categoryCode READ categoryCode WRITE setCategoryCode)
    ANLAN_FIELD(imgUrl, setImgUrl)
    ANLAN_FIELD(cnName, setCnName)
    ANLAN_FIELD(categoryCode, setCategoryCode)
};
