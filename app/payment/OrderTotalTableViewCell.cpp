/*
 * Builds the total row; the caption's text ends at 200 and the red amount starts at 205, so the
 * two read as one phrase. The amount is filled from outside.
 */
#include "payment/OrderTotalTableViewCell.h"

#include <QLabel>

OrderTotalTableViewCell::OrderTotalTableViewCell() : platform::TableViewCell(reuseIdentifier())
{
    setSelectionStyle(SelectionStyle::None);
    auto *caption = new QLabel(QStringLiteral("合计："), contentView());
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setGeometry(110, 0, 90, 44);
    m_totalCountLabel = new QLabel(contentView());
    m_totalCountLabel->setObjectName(QStringLiteral("totalCountLabel"));
    m_totalCountLabel->setStyleSheet(QStringLiteral("color: #e2493c;"));
    m_totalCountLabel->setGeometry(205, 0, 100, 44);
}
