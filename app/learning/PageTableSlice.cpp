#include "learning/PageTableSlice.h"

#include "platform/ui/TableView.h"

void PageTableSlice::place(platform::ScrollView *page, platform::TableView *table, const QRect &fullFrame)
{
    const QRect visible(QPoint(0, page->contentOffset().y()), page->size());
    QRect slice = fullFrame.intersected(visible);
    if (slice.isEmpty()) {
        // Off screen: one point high at the frame's top, so no row needs a cell.
        slice = QRect(fullFrame.x(), fullFrame.y(), fullFrame.width(), 0);
    }
    table->setGeometry(slice);
    table->setContentOffset(QPoint(0, slice.y() - fullFrame.y()));
}
