#pragma once

#include "model/BaseModel.h"

// One picture of a character (an element of "imageInfos"). IMAGETYPE "1" is the tracing
// template, "2" the stroke-order animation, "3" the word picture.
class WordImageModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant IMAGETYPE READ IMAGETYPE WRITE setIMAGETYPE)
    Q_PROPERTY(QVariant IMAGENAME READ IMAGENAME WRITE setIMAGENAME)
    Q_PROPERTY(QVariant IMAGECODE READ IMAGECODE WRITE setIMAGECODE)
    Q_PROPERTY(QVariant IMAGEURL READ IMAGEURL WRITE setIMAGEURL)
    ANLAN_FIELD(IMAGETYPE, setIMAGETYPE)
    ANLAN_FIELD(IMAGENAME, setIMAGENAME)
    ANLAN_FIELD(IMAGECODE, setIMAGECODE)
    ANLAN_FIELD(IMAGEURL, setIMAGEURL)
};
