#pragma once

#include "model/BaseModel.h"

// One node of the office server's organisation tree: a section (an organisation) or a
// person. `code` and `type` go back to the server when a section's members are loaded and
// as one receiver of a mail; the compose screen uses type "2" for a single person.
class GroupModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant code READ code WRITE setCode)
    Q_PROPERTY(QVariant name READ name WRITE setName)
    Q_PROPERTY(QVariant parentCode READ parentCode WRITE setParentCode)
    Q_PROPERTY(QVariant type READ type WRITE setType)
    ANLAN_FIELD(code, setCode)
    ANLAN_FIELD(name, setName)
    ANLAN_FIELD(parentCode, setParentCode)
    ANLAN_FIELD(type, setType)

public:
    GroupModel() = default;
};
