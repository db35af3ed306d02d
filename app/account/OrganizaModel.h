/*
 * Carries an organisation's code, name and parent code as loose QVariants, exposed as Qt
 * properties so that they can be reached by name.
 */
#pragma once

#include "model/BaseModel.h"

// One node of the organisation tree.
class OrganizaModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant orgCode READ orgCode WRITE setOrgCode)
    Q_PROPERTY(QVariant orgName READ orgName WRITE setOrgName)
    Q_PROPERTY(QVariant parentCode READ parentCode WRITE setParentCode)
    ANLAN_FIELD(orgCode, setOrgCode)
    ANLAN_FIELD(orgName, setOrgName)
    ANLAN_FIELD(parentCode, setParentCode)
public:
    OrganizaModel() = default;
};
