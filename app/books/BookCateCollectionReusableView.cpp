/*
 * Builds a section header from two child labels and positions them by hand whenever its size
 * changes.
 */
#include "books/BookCateCollectionReusableView.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

BookCateCollectionReusableView::BookCateCollectionReusableView(QWidget *parent) : platform::CollectionViewCell(parent)
{
    // An empty label serves as the coloured bar; only its background is seen.
    m_bar = new QLabel(this);
    m_bar->setStyleSheet(QStringLiteral("background: rgb(71, 188, 99);"));
    m_titleLabel = new platform::Label(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Fonts::bold(15));
    m_titleLabel->setStyleSheet(QStringLiteral("color: #222222;"));
}

void BookCateCollectionReusableView::resizeEvent(QResizeEvent *event)
{
    platform::CollectionViewCell::resizeEvent(event);
    // At a height of 40 the bar is 16 tall, from 12 to 28, and the title starts 6 to the right of
    // it.
    m_bar->setGeometry(10, 12, 4, height() - 24);
    m_titleLabel->setGeometry(20, 0, width() - 30, height());
}
