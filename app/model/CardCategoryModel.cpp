/*
 * Runs the base class's fill first, then builds the item records from "cardList"; a value that is
 * no object leaves the list as it was.
 */
#include "model/CardCategoryModel.h"

#include "model/JsonValue.h"

BaseModel *CardCategoryModel::initContentWithDic(const QVariant &dic)
{
    BaseModel::initContentWithDic(dic);
    if (dic.typeId() == QMetaType::QVariantMap)
        m_cardList = BaseModel::createList<CardItemModel>(dic.toMap().value(QStringLiteral("cardList")));
    return this;
}

QString CardCategoryModel::categoryNameText() const { return JsonValue::text(categoryName()); }

QString CardCategoryModel::cardCountText() const { return JsonValue::text(cardCount()); }
