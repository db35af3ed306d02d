/*
 * Builds a fixed row of two labels, a caption 80 points wide and a value of 205, both left without
 * text for the row's user to fill.
 */
#include "payment/OrderLabelTableViewCell.h"

#include "platform/ui/Label.h"

OrderLabelTableViewCell::OrderLabelTableViewCell() : platform::TableViewCell(reuseIdentifier())
{
    setSelectionStyle(SelectionStyle::None);
    m_titleLabel = new platform::Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setGeometry(15, 0, 80, 44);
    m_infoLabel = new platform::Label(contentView());
    m_infoLabel->setObjectName(QStringLiteral("infoLabel"));
    m_infoLabel->setGeometry(100, 0, 205, 44);
}
