/*
 * Each tag extends the one before: A, AB, ABC.
 */
#include "core/AreaTagTriple.h"

QStringList AreaTagTriple::tags(const QString &province, const QString &city, const QString &district)
{
    return {province, province + city, province + city + district};
}
