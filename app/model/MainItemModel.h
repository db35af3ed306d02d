#pragma once

#include "model/BaseModel.h"

// One card of the picture-card reader, from the card server or the bundle's trial list:
// picture, thumbnail, sounds and video as paths relative to the card server, the Chinese and
// English names and a longer text. Read the texts through JsonValue::text.
class MainItemModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant imgUrl READ imgUrl WRITE setImgUrl)
    Q_PROPERTY(QVariant thumbUrl READ thumbUrl WRITE setThumbUrl)
    Q_PROPERTY(QVariant imgSound READ imgSound WRITE setImgSound)
    Q_PROPERTY(QVariant cnName READ cnName WRITE setCnName)
    Q_PROPERTY(QVariant enName READ enName WRITE setEnName)
    Q_PROPERTY(QVariant cnSound READ cnSound WRITE setCnSound)
    Q_PROPERTY(QVariant enSound READ enSound WRITE setEnSound)
    Q_PROPERTY(QVariant expand READ expand WRITE setExpand)
    Q_PROPERTY(QVariant videoUrl READ videoUrl WRITE setVideoUrl)
    Q_PROPERTY(QVariant selected READ selected WRITE setSelected)
    ANLAN_FIELD(imgUrl, setImgUrl)
    ANLAN_FIELD(thumbUrl, setThumbUrl)
    ANLAN_FIELD(imgSound, setImgSound)
    ANLAN_FIELD(cnName, setCnName)
    ANLAN_FIELD(enName, setEnName)
    ANLAN_FIELD(cnSound, setCnSound)
    ANLAN_FIELD(enSound, setEnSound)
    ANLAN_FIELD(expand, setExpand)
    ANLAN_FIELD(videoUrl, setVideoUrl)
    ANLAN_FIELD(selected, setSelected)
};
