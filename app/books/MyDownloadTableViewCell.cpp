/*
 * Shows a downloaded book in a list row, with the size of its chapters array as the count, and
 * hands sendClick to the delegate together with the row itself.
 */
#include "books/MyDownloadTableViewCell.h"

#include <QLabel>

MyDownloadTableViewCell::MyDownloadTableViewCell(QWidget *parent) : MyBookCell(reuseIdentifier(), parent)
{
    chapterCountLabel()->setObjectName(QStringLiteral("chapterCountLabel"));
}

void MyDownloadTableViewCell::setBook(const BookListenModel &book)
{
    MyBookCell::setBook(book);
    chapterCountLabel()->setText(QStringLiteral("共%1章").arg(qint64(book.chaptersArray().size())));
}

void MyDownloadTableViewCell::sendClick()
{
    if (m_delegate)
        m_delegate->clickCell(this);
}
