/*
 * Hands the "rows" value of a dictionary reply to BaseModel::createList, which builds the words.
 */
#include "model/WordListReply.h"

QList<std::shared_ptr<WordModel>> WordListReply::words(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantMap)
        return {};
    return BaseModel::createList<WordModel>(reply.toMap().value(QStringLiteral("rows")));
}
