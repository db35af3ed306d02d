/*
 * Stores what a screen puts in the title bar and emits changed from its setters, so that whoever
 * shows the item can refresh.
 */
#include "platform/ui/NavigationItem.h"

namespace platform {

void NavigationItem::setTitle(const QString &title)
{
    m_title = title;
    emit changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    // Setting the same item again has to stop here, or the delete below would destroy it.
    if (m_left == item)
        return;
    delete m_left.data();
    m_left = item;
    if (item)
        item->setParent(this);
    emit changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    if (m_right == item)
        return;
    delete m_right.data();
    m_right = item;
    if (item)
        item->setParent(this);
    emit changed();
}

void NavigationItem::setTitleView(QWidget *view)
{
    m_titleView = view;
    emit changed();
}

} // namespace platform
