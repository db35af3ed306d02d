#pragma once

#include "model/BaseModel.h"

// One stroke of a character with its trace points (an element of "strokeOrderInfos");
// COORDINATES is "x_y;x_y..." in the pixels of the character's tracing template.
class StrokeModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant STROKECODE READ STROKECODE WRITE setSTROKECODE)
    Q_PROPERTY(QVariant STROKENAME READ STROKENAME WRITE setSTROKENAME)
    Q_PROPERTY(QVariant COORDINATES READ COORDINATES WRITE setCOORDINATES)
    Q_PROPERTY(QVariant STROKEORDER READ STROKEORDER WRITE setSTROKEORDER)
    ANLAN_FIELD(STROKECODE, setSTROKECODE)
    ANLAN_FIELD(STROKENAME, setSTROKENAME)
    ANLAN_FIELD(COORDINATES, setCOORDINATES)
    ANLAN_FIELD(STROKEORDER, setSTROKEORDER)
};
