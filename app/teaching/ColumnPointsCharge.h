#pragma once

#include "data/OrderedParams.h"
#include "model/ColumnModel.h"
#include "model/ModuleModel.h"

#include <QString>

// The form of a literacy column's points charge on the main site, in the order the site
// reads it: the column's name, the module's name and kind, the price (after the points
// check: the undiscounted one), the user, the spending type "2" and the column's code.
class ColumnPointsCharge {
public:
    ColumnPointsCharge() = delete;
    static QString path() { return QStringLiteral("/integralManager/insertIntegralDetail.action"); }
    static OrderedParams params(const ColumnModel &column, const ModuleModel &module, const QString &userCode);
};
