/*
 * Draws a grid cell as a grey box with one label stretched over its whole area.
 */
#include "books/BookCateCollectionViewCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

BookCateCollectionViewCell::BookCateCollectionViewCell(QWidget *parent) : platform::CollectionViewCell(parent)
{
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    // The class name as selector keeps the grey background to the cell and off its child label.
    setStyleSheet(QStringLiteral("BookCateCollectionViewCell { background: #f4f4f4; }"));
    m_titleLabel = new platform::Label(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Fonts::system(14));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
}

void BookCateCollectionViewCell::resizeEvent(QResizeEvent *event)
{
    platform::CollectionViewCell::resizeEvent(event);
    m_titleLabel->setGeometry(rect());
}
