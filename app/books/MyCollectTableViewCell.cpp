#include "books/MyCollectTableViewCell.h"

#include "books/BookBadge.h"

#include <QLabel>

MyCollectTableViewCell::MyCollectTableViewCell(QWidget *parent) : MyBookCell(reuseIdentifier(), parent)
{
    chapterCountLabel()->setObjectName(QStringLiteral("chapterCountLabel"));
    m_isEndIV = new QLabel(contentView());
    m_isEndIV->setObjectName(QStringLiteral("isEndIV"));
}

void MyCollectTableViewCell::setBook(const BookListenModel &book)
{
    MyBookCell::setBook(book);
    chapterCountLabel()->setText(QString::number(book.chapterCount()));
    BookBadge::showZeroFinished(m_isEndIV, book.isSend());
}

void MyCollectTableViewCell::sendClick()
{
    if (m_delegate)
        m_delegate->clickCell(this);
}

void MyCollectTableViewCell::layoutSubviews()
{
    MyBookCell::layoutSubviews();
    // The badge's picture is a word on a pill, 5 : 2: drawn at that shape it can be read.
    m_isEndIV->setGeometry(80, 74, 55, 22);
}
