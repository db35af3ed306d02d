/*
 * Builds the ordered form that charges a whole column's points, reading the price and code from
 * the column and the kind from the module.
 */
#include "teaching/ColumnPointsCharge.h"

OrderedParams ColumnPointsCharge::params(const ColumnModel &column, const ModuleModel &module, const QString &userCode)
{
    // An empty user code goes in as an invalid QVariant, so a missing user is no value rather than
    // an empty text.
    return OrderedParams{{QStringLiteral("columnName"), column.COLUMNSNAME()},
                         {QStringLiteral("moduleName"), module.MODULENAME()},
                         {QStringLiteral("moduleType"), module.MODULETYPEID()},
                         {QStringLiteral("totalIntegral"), column.INTEGRAL()},
                         {QStringLiteral("userCode"), userCode.isEmpty() ? QVariant() : QVariant(userCode)},
                         {QStringLiteral("integralDetailType"), QStringLiteral("2")},
                         {QStringLiteral("columnCode"), column.COLUMNSCODE()}};
}
