/*
 * Shows a list of titles over a background picture and reports the touched row's number to a
 * delegate. The view serves as data source and delegate of its own table, so new titles reach the
 * screen through the reload in setDataList(). Opening and closing only animate the height; the
 * widget itself is never hidden here.
 */
#include "office/mail/MenuView.h"

#include "office/mail/MenuViewDelegate.h"
#include "core/MenuCell.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Images.h"

MenuView::MenuView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("menuView"));
    setGeometry(frame);
    initViews();
}

void MenuView::initViews()
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_bgImageView = new QLabel(this);
    m_bgImageView->setObjectName(QStringLiteral("bgImageView"));
    m_bgImageView->setScaledContents(true);
    m_bgImageView->setPixmap(platform::Images::named(QStringLiteral("点击框-背景.png")));
    m_bgImageView->setGeometry(rect());
    m_tableView = new platform::TableView(this);
    m_tableView->setObjectName(QStringLiteral("menuTableView"));
    // Leaves 14 pixels above the table and 8 below, the 22 that animateTo() subtracts again.
    m_tableView->setGeometry(5, 14, width() - 10, height() - 22);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

void MenuView::setDataList(const QStringList &list)
{
    m_dataList = list;
    m_tableView->reloadData();
}

platform::TableViewCell *MenuView::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = qobject_cast<MenuCell *>(table->dequeueReusableCellWithIdentifier(QStringLiteral("MenuCellID")));
    if (!cell)
        cell = MenuCell::getCell();
    cell->setBackgroundColor(Qt::transparent);
    cell->setShowsSeparator(false);
    cell->titleLabel()->setStyleSheet(QStringLiteral("color: white;"));
    // Set on every call because a reused cell still holds its former title.
    cell->titleLabel()->setText(m_dataList.value(ip.row));
    return cell;
}

int MenuView::heightForRowAtIndexPath(platform::TableView *table, platform::IndexPath)
{
    // The rows share the table's height: 178 pixels and five titles give 35 each. The test for an
    // empty list avoids a division by zero.
    return m_dataList.isEmpty() ? 0 : table->height() / int(m_dataList.size());
}

void MenuView::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    table->deselectRowAtIndexPath(ip, true);
    if (m_delegate)
        m_delegate->menuViewDidSelectRowAtIndex(ip.row);
}

void MenuView::showMenu()
{
    // Changed before the animation, so it tells where the menu is heading, not its present height.
    m_isExpand = true;
    animateTo(200);
}

void MenuView::hideMenu()
{
    m_isExpand = false;
    animateTo(0);
}

void MenuView::animateTo(int h)
{
    const QRect frame(x(), y(), width(), h);
    // Stops at zero, since closing would otherwise ask for a height of -22; opening to 200 gives
    // 178.
    const QRect table(m_tableView->x(), m_tableView->y(), m_tableView->width(), h >= 22 ? h - 22 : 0);
    // All three move together because the children have no layout to follow the view's height.
    platform::Animation::run({{this, "geometry", frame},
                              {m_tableView, "geometry", table},
                              {m_bgImageView, "geometry", QRect(0, 0, width(), h)}},
                             350, this);
}
