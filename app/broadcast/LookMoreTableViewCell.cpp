/*
 * Shows one centred text that fills the whole row.
 */
#include "broadcast/LookMoreTableViewCell.h"

#include <QLabel>

LookMoreTableViewCell::LookMoreTableViewCell(QWidget *parent)
    : platform::TableViewCell(reuseIdentifier(), parent), m_label(new QLabel(QStringLiteral("查看更多 >"), contentView()))
{
    setBackgroundColor(Qt::transparent);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("color: rgb(90, 90, 90);"));
}

void LookMoreTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // A child's geometry is given in its parent's coordinates, so the content view's rect(), which
    // starts at 0,0, covers it exactly.
    m_label->setGeometry(contentView()->rect());
}
