/*
 * Feeds the shared item list to recycled cells and passes a tapped item to the delegate.
 */
#include "teaching/ChildTableView.h"

#include "teaching/ChildCell.h"
#include "teaching/ChildTableViewDelegate.h"

ChildTableView::ChildTableView(const QRect &frame, Style style, QWidget *parent) : BaseTableView(frame, style, parent) {}

platform::TableViewCell *ChildTableView::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = static_cast<ChildCell *>(table->dequeueReusableCellWithIdentifier(ChildCell::reuseIdentifier()));
    if (!cell)
        cell = new ChildCell;
    // value() gives a null item for a row outside the list, and the cell then shows an empty title
    // rather than the previous row's text.
    cell->setModel(m_items->value(ip.row));
    return cell;
}

void ChildTableView::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    const auto item = m_items->value(ip.row);
    if (m_childdelegate && item)
        m_childdelegate->playWithContentModel(item);
    table->deselectRowAtIndexPath(ip, true);
}
