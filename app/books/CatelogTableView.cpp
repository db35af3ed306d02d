/*
 * Shows a book's chapters in a table for which this widget is both data source and delegate.
 * Setting a book reloads the table, which then asks back for the row count and the cells; a picked
 * row is passed on to the widget's own delegate.
 */
#include "books/CatelogTableView.h"

#include "books/CateTableViewCell.h"

#include <QLabel>

CatelogTableView::CatelogTableView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cateTableView"));
    m_tableView = new platform::TableView(this);
    m_tableView->setObjectName(QStringLiteral("catelogTable"));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

void CatelogTableView::setBookModel(const std::shared_ptr<BookListenModel> &book)
{
    m_bookModel = book;
    m_tableView->reloadData();
}

int CatelogTableView::numberOfRowsInSection(platform::TableView *, int)
{
    return m_bookModel ? int(m_bookModel->chaptersArray().size()) : 0;
}

platform::TableViewCell *CatelogTableView::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    // The cast holds only as long as this identifier is used for no other cell class.
    auto *cell = static_cast<CateTableViewCell *>(table->dequeueReusableCellWithIdentifier(CateTableViewCell::reuseIdentifier()));
    if (!cell)
        cell = new CateTableViewCell;
    const auto chapter = m_bookModel ? m_bookModel->chaptersArray().value(ip.row) : nullptr;
    // Set even without a chapter, so a reused cell loses its former name.
    cell->title()->setText(chapter ? chapter->chapterName() : QString());
    return cell;
}

void CatelogTableView::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    if (m_delegate)
        m_delegate->selectIndexPath(ip);
}

void CatelogTableView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_tableView->setGeometry(rect());
}
