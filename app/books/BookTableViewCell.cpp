/*
 * Builds a shop row's child views once in the constructor, overwrites their contents in setBook
 * for each book, and places them in layoutSubviews from the row's current width. Since setBook
 * touches the picture and the four texts every time, a reused row keeps nothing of its former
 * book.
 */
#include "books/BookTableViewCell.h"

#include "platform/net/RequestAddress.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"

BookTableViewCell::BookTableViewCell(QWidget *parent) : platform::TableViewCell(reuseIdentifier(), parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_bookImageView = new platform::ImageView(contentView());
    m_bookImageView->setObjectName(QStringLiteral("bookImageView"));
    m_bookImageView->setScaledContents(true);
    m_bookNameLabel = platform::Label::make(contentView(), "bookNameLabel", platform::Fonts::bold(15), "#222222");
    m_authorNameLabel = platform::Label::make(contentView(), "authorNameLabel", platform::Fonts::system(12), "#666666");
    m_publishNameLabel = platform::Label::make(contentView(), "publishNameLabel", platform::Fonts::system(12), "#666666");
    m_produceLable = platform::Label::make(contentView(), "produceLable", platform::Fonts::system(12), "#888888");
    // The introduction is the one text that may wrap; aligned to the top, a short one starts right
    // under the publisher.
    m_produceLable->setWordWrap(true);
    m_produceLable->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void BookTableViewCell::setBook(const BookModel &book, const QString &storeBase)
{
    m_bookImageView->setImageWithURL(platform::RequestAddress::fromText(storeBase + book.ImagethumbnailUrlString),
                                     platform::Images::named(QStringLiteral("主图大1.png")));
    m_bookNameLabel->setText(book.commodityNameString());
    m_authorNameLabel->setText(book.authorString);
    m_publishNameLabel->setText(book.publisherString);
    m_produceLable->setText(QStringLiteral("[简介]%1").arg(book.introductionString));
}

void BookTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = width();
    m_bookImageView->setGeometry(10, 10, 75, 100);
    // The text column starts after the picture (10 + 75) and a gap of 10, and keeps 10 free at the
    // right: a row 375 wide gives tw = 270.
    const int x = 95, tw = w - x - 10;
    m_bookNameLabel->setGeometry(x, 10, tw, 20);
    m_authorNameLabel->setGeometry(x, 34, tw, 16);
    m_publishNameLabel->setGeometry(x, 52, tw, 16);
    m_produceLable->setGeometry(x, 72, tw, 38);
}
