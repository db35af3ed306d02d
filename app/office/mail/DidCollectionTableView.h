#pragma once

#include "office/mail/MyBaseTableView.h"

#include <QVariantList>

// The collected folder's list: a MyBaseTableView whose screen is its data source and
// delegate (so the table's own paging calls never happen); dalaList is kept for its
// subclasses' rows and read by nothing here.
class DidCollectionTableView : public MyBaseTableView {
    Q_OBJECT
public:
    explicit DidCollectionTableView(const QRect &frame, Style style = Style::Plain, QWidget *parent = nullptr);

    QVariantList &dalaList() { return m_dalaList; }

private:
    QVariantList m_dalaList;
};
