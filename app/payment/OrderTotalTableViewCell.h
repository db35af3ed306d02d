/*
 * Declares a row in which only the amount can be reached from outside; the caption is fixed by the
 * constructor and has no accessor.
 */
#pragma once

#include "platform/ui/TableViewCell.h"

#include <QLabel>
#include <QPointer>


// The order's total, right-aligned under the goods.
class OrderTotalTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("OrderTotalTableViewCell"); }
    OrderTotalTableViewCell();

    QLabel *totalCountLabel() const { return m_totalCountLabel; }

private:
    QPointer<QLabel> m_totalCountLabel;
};
