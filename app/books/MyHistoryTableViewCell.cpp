/*
 * Shows a book in a history row, with its readCount set into the detail text, and hands sendClick
 * to the delegate if one is set.
 */
#include "books/MyHistoryTableViewCell.h"

#include <QLabel>

MyHistoryTableViewCell::MyHistoryTableViewCell(QWidget *parent) : MyBookCell(reuseIdentifier(), parent)
{
    readCountLabel()->setObjectName(QStringLiteral("readCountLabel"));
}

void MyHistoryTableViewCell::setBook(const BookListenModel &book)
{
    MyBookCell::setBook(book);
    readCountLabel()->setText(QStringLiteral("读到%1节").arg(book.readCount()));
}

void MyHistoryTableViewCell::sendClick()
{
    if (m_delegate)
        m_delegate->clickCell(this);
}
