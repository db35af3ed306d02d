#pragma once

#include "model/BaseModel.h"

// A module type of the teaching-content catalogue: a tab of a hub. Its code is what the hub
// sends as "moduleType" to load the type's modules.
class TypeModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant MODULETYPECODE READ MODULETYPECODE WRITE setMODULETYPECODE)
    Q_PROPERTY(QVariant MODULETYPENAME READ MODULETYPENAME WRITE setMODULETYPENAME)
    Q_PROPERTY(QVariant CREATETIME READ CREATETIME WRITE setCREATETIME)
    Q_PROPERTY(QVariant USERID READ USERID WRITE setUSERID)
    ANLAN_FIELD(MODULETYPECODE, setMODULETYPECODE)
    ANLAN_FIELD(MODULETYPENAME, setMODULETYPENAME)
    ANLAN_FIELD(CREATETIME, setCREATETIME)
    ANLAN_FIELD(USERID, setUSERID)
};
