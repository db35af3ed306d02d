#pragma once

#include "model/BaseModel.h"

#include <QString>

// A module of the teaching-content catalogue: an icon tile of a hub. Its MODULETYPEID says
// what its columns lead to: "01" audio items paid per item, "02" literacy word lists paid
// per column, anything else a plain item list.
class ModuleModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant MODULECODE READ MODULECODE WRITE setMODULECODE)
    Q_PROPERTY(QVariant MODULENAME READ MODULENAME WRITE setMODULENAME)
    Q_PROPERTY(QVariant ICON READ ICON WRITE setICON)
    Q_PROPERTY(QVariant MODULETYPEID READ MODULETYPEID WRITE setMODULETYPEID)
    Q_PROPERTY(QVariant PARTNAME1 READ PARTNAME1 WRITE setPARTNAME1)
    Q_PROPERTY(QVariant PARTNAME2 READ PARTNAME2 WRITE setPARTNAME2)
    ANLAN_FIELD(MODULECODE, setMODULECODE)
    ANLAN_FIELD(MODULENAME, setMODULENAME)
    ANLAN_FIELD(ICON, setICON)
    ANLAN_FIELD(MODULETYPEID, setMODULETYPEID)
    ANLAN_FIELD(PARTNAME1, setPARTNAME1)
    ANLAN_FIELD(PARTNAME2, setPARTNAME2)

public:
    // The icon's address completed on arrival: a relative path (not empty, not beginning
    // with "http") becomes the education server's base followed by the path, as text.
    void completeIcon(const QString &educationBase);
};
