/*
 * Draws a bordered, shadowed box filled by one table, of which it is both data source and
 * delegate. The title list feeds the row count and the cells, and a touch goes on to the menu's
 * own delegate. The inner table follows each resize of the box, so an owner opens or closes the
 * menu through its height.
 */
#include "office/mail/MyMenuView.h"

#include "office/mail/MyMenuViewDelegate.h"
#include "core/MenuCell.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>

MyMenuView::MyMenuView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    initViews();
}

void MyMenuView::initViews()
{
    m_isExpand = false;
    m_myHeight = height();
    setObjectName(QStringLiteral("MyMenuView"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#MyMenuView{background:white;border:1px solid rgb(211,211,211);}"));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setOffset(-1, 1);
    shadow->setBlurRadius(1);
    setGraphicsEffect(shadow);
    m_tableView = new platform::TableView(this, platform::TableView::Style::Plain);
    m_tableView->setGeometry(rect());
    m_tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

void MyMenuView::setMyHeight(double h)
{
    // Resizes only the inner table; the box keeps its height, and its next resize sets the table's
    // size again.
    m_myHeight = h;
    m_tableView->resize(m_tableView->width(), int(h));
}

void MyMenuView::setDataList(const QStringList &list)
{
    m_dataList = list;
    m_tableView->reloadData();
}

void MyMenuView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_tableView->resize(width(), height());
}

int MyMenuView::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath)
{
    // Rows divide the full open height, not the current one, so they don't shrink while the menu
    // is closed. A maxHeight of 100 with 3 titles gives 33, the fraction cut off; the empty check
    // avoids dividing by zero.
    return m_dataList.isEmpty() ? 0 : int(m_maxHeight / m_dataList.size());
}

platform::TableViewCell *MyMenuView::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = qobject_cast<MenuCell *>(table->dequeueReusableCellWithIdentifier(QStringLiteral("MenuCellID")));
    if (!cell)
        cell = MenuCell::getCell();
    cell->setStyleSheet(QStringLiteral("background:transparent;"));
    cell->titleLabel()->setText(m_dataList.value(ip.row));
    return cell;
}

void MyMenuView::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    if (m_delegate)
        m_delegate->menuViewDidSelectRowAtIndex(this, ip.row);
}
