/*
 * Guards the reply's option value so that callers can loop over it.
 */
#include "learning/QuestionModel.h"

QVariantList QuestionModel::options() const
{
    // The exact type is tested because toList would also convert a QStringList.
    if (m_questionOption.typeId() != QMetaType::QVariantList)
        return {};
    return m_questionOption.toList();
}
