#pragma once

#include "model/BaseModel.h"

// One mail category: the code sent with a new mail and the name shown in the menu.
class FileTypeModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant categoryCode READ categoryCode WRITE setCategoryCode)
    Q_PROPERTY(QVariant categoryName READ categoryName WRITE setCategoryName)
    ANLAN_FIELD(categoryCode, setCategoryCode)
    ANLAN_FIELD(categoryName, setCategoryName)

public:
    FileTypeModel() = default;
};
