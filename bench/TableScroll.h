#pragma once

#include "platform/ui/TableView.h"

#include <QPoint>

// One pass over a table from the first row to the last, a screenful at a time, each step
// drawn, as a person's scroll would show it.
inline void scrollEndToEnd(platform::TableView *table)
{
    table->setContentOffset(QPoint(0, 0));
    const int step = qMax(1, table->height());
    for (int y = 0; y < table->maximumOffset().y() + step; y += step) {
        table->setContentOffset(QPoint(0, qMin(y, table->maximumOffset().y())));
        table->repaint();
    }
}
