/*
 * Supplies mail rows of a fixed height to a table and opens the detail screen when a row is
 * touched. Being a view, it has no navigation of its own and finds it through the controller that
 * owns it or one of its parents.
 */
#include "office/mail/MessageTableView.h"

#include "office/mail/MessageDetailViewController.h"
#include "office/mail/MessageListCell.h"

#include "platform/ui/NavigationController.h"

#include <QLabel>

MessageTableView::MessageTableView(const QRect &frame, Style style, QWidget *parent) : BaseTableView(frame, style, parent)
{
}

platform::TableViewCell *MessageTableView::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath)
{
    auto *cell = qobject_cast<MessageListCell *>(table->dequeueReusableCellWithIdentifier(MessageListCell::identifier()));
    if (!cell) {
        cell = new MessageListCell;
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    }
    cell->inoutIcon()->hide();
    return cell;
}

int MessageTableView::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath)
{
    return MessageListCell::kRowHeight;
}

void MessageTableView::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath)
{
    // Climbs from this view until a parent has an owning controller. The search ends at that first
    // owner, even when it has no navigation controller; then nothing opens.
    for (QWidget *w = this; w; w = w->parentWidget()) {
        if (platform::ViewController *owner = platform::ViewController::ownerOfView(w)) {
            if (platform::NavigationController *nav = owner->navigationController())
                nav->pushViewController(new MessageDetailViewController, true);
            return;
        }
    }
}
