#pragma once

#include "model/BaseModel.h"
#include "model/CardItemModel.h"

#include <QList>
#include <memory>

// One section of the picture-card catalogue: its name, its card count as text (a number in
// the reply becomes its decimal text) and its entries in reply order.
class CardCategoryModel : public BaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant categoryName READ categoryName WRITE setCategoryName)
    Q_PROPERTY(QVariant cardCount READ cardCount WRITE setCardCount)
    ANLAN_FIELD(categoryName, setCategoryName)
    ANLAN_FIELD(cardCount, setCardCount)
public:
    BaseModel *initContentWithDic(const QVariant &dic) override;

    QString categoryNameText() const;
    QString cardCountText() const;
    const QList<std::shared_ptr<CardItemModel>> &cardList() const { return m_cardList; }

private:
    QList<std::shared_ptr<CardItemModel>> m_cardList;
};
