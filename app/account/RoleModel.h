#pragma once

#include "model/BaseModel.h"

// One role an organisation member may hold, as the role list sends it.
class RoleModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant roleCode READ roleCode WRITE setRoleCode)
    Q_PROPERTY(QVariant roleName READ roleName WRITE setRoleName)
    Q_PROPERTY(QVariant parentCode READ parentCode WRITE setParentCode)
    ANLAN_FIELD(roleCode, setRoleCode)
    ANLAN_FIELD(roleName, setRoleName)
    ANLAN_FIELD(parentCode, setParentCode)
public:
    RoleModel() = default;
};
