#pragma once

#include <QRect>

namespace platform {
class ScrollView;
class TableView;
}

// A table laid out at its full height inside a scrolling page, of which only the part on
// screen exists: the table's frame is its full frame cut to the page's visible area, and
// its own offset follows, so it makes cells for the rows a person can see and no more,
// however long the list. Call place() after every layout and every scroll of the page.
class PageTableSlice {
public:
    PageTableSlice() = delete;
    static void place(platform::ScrollView *page, platform::TableView *table, const QRect &fullFrame);
};
