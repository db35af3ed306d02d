/*
 * Maps an advice together with its first reply and derives the author prefix shown before its
 * text.
 */
#include "account/AdviceModel.h"

#include "model/JsonValue.h"

BaseModel *AdviceModel::initContentWithDic(const QVariant &dic)
{
    BaseModel::initContentWithDic(dic);
    // Cleared first, so filling the same object again with data that has no reply does not keep
    // the old one.
    m_reply.reset();
    const QVariantList replies = dic.toMap().value(QStringLiteral("replyList")).toList();
    if (!replies.isEmpty() && replies.first().typeId() == QMetaType::QVariantMap)
        m_reply = BaseModel::create<AdviceModel>(replies.first());
    return this;
}

bool AdviceModel::isAnonymous() const
{
    const QString code = JsonValue::text(userCode());
    return code == QStringLiteral("-1") || code.isEmpty();
}

QString AdviceModel::authorPart() const
{
    if (isAnonymous())
        return QStringLiteral("匿名用户: ");
    return QStringLiteral("%1: ").arg(JsonValue::text(userName()));
}
