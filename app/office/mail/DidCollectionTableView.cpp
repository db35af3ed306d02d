/*
 * Passes its constructor arguments straight to the base table, adding nothing.
 */
#include "office/mail/DidCollectionTableView.h"

DidCollectionTableView::DidCollectionTableView(const QRect &frame, Style style, QWidget *parent)
    : MyBaseTableView(frame, style, parent)
{
}
