/*
 * Turns the "result" list of a reply into records; a reply that is no dictionary gives none.
 */
#include "learning/SubjectModel.h"

QList<std::shared_ptr<SubjectModel>> SubjectModel::listFromReply(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantMap)
        return {};
    return createList<SubjectModel>(reply.toMap().value(QStringLiteral("result")), OtherElements::Skipped);
}
