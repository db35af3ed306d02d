/*
 * A grid cell that is one image stretched over its whole area, on a light grey ground.
 */
#include "books/CatagoryCell.h"

CatagoryCell::CatagoryCell(QWidget *parent) : platform::CollectionViewCell(parent)
{
    m_itemImg = new platform::ImageView(this);
    m_itemImg->setObjectName(QStringLiteral("itemImg"));
    m_itemImg->setScaledContents(true);
    m_itemImg->setStyleSheet(QStringLiteral("background: #f2f2f2;"));
}

void CatagoryCell::prepareForReuse()
{
    // Without this a reused cell would show the previous item's picture until its own is set.
    m_itemImg->setImage(QPixmap());
}

void CatagoryCell::resizeEvent(QResizeEvent *event)
{
    platform::CollectionViewCell::resizeEvent(event);
    m_itemImg->setGeometry(rect());
}
