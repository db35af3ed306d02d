#pragma once

#include "model/BaseModel.h"

// One entry of a picture-card category: the code of the card list it opens, its name, its
// picture and the thumbnail shown in the category grid (a path relative to the card server).
class CardItemModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant categoryCode READ categoryCode WRITE setCategoryCode)
    Q_PROPERTY(QVariant cnName READ cnName WRITE setCnName)
    Q_PROPERTY(QVariant imgUrl READ imgUrl WRITE setImgUrl)
    Q_PROPERTY(QVariant thumbUrl READ thumbUrl WRITE setThumbUrl)
    ANLAN_FIELD(categoryCode, setCategoryCode)
    ANLAN_FIELD(cnName, setCnName)
    ANLAN_FIELD(imgUrl, setImgUrl)
    ANLAN_FIELD(thumbUrl, setThumbUrl)
};
