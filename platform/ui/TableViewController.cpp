/*
 * Fills a screen's view with a table and makes the screen its data source and delegate. The table
 * is made in loadView(); an event filter on the parent view then keeps it the same size.
 */
#include "platform/ui/TableViewController.h"

#include <QEvent>

namespace platform {

TableViewController::TableViewController(TableView::Style style, QObject *parent)
    : ViewController(parent), m_style(style)
{
}

void TableViewController::loadView()
{
    // The base class goes first, as the table needs a view to sit in.
    ViewController::loadView();
    QWidget *v = view();
    m_tableView = new TableView(v, m_style);
    m_tableView->setGeometry(v->rect());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    v->installEventFilter(this);
}

bool TableViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_tableView && watched == m_tableView->parentWidget() && event->type() == QEvent::Resize)
        m_tableView->setGeometry(m_tableView->parentWidget()->rect());
    return ViewController::eventFilter(watched, event);
}

void TableViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The table is null until loadView() has run.
    if (!m_clearsSelection || !m_tableView)
        return;
    const IndexPath selected = m_tableView->indexPathForSelectedRow();
    if (selected.section >= 0)
        m_tableView->deselectRowAtIndexPath(selected, animated);
}

} // namespace platform
