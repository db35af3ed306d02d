#pragma once

#include "model/BaseModel.h"

// One picture of a news picture set, keyed as the news server sends it.
class ImageNewsModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant IMAGETITLE READ IMAGETITLE WRITE setIMAGETITLE)
    Q_PROPERTY(QVariant IMAGEPATH READ IMAGEPATH WRITE setIMAGEPATH)
    Q_PROPERTY(QVariant IMAGEDESC READ IMAGEDESC WRITE setIMAGEDESC)
    ANLAN_FIELD(IMAGETITLE, setIMAGETITLE)
    ANLAN_FIELD(IMAGEPATH, setIMAGEPATH)
    ANLAN_FIELD(IMAGEDESC, setIMAGEDESC)
};
