/*
 * Builds the row's icon and title once, then places both from the content view's current size each
 * time the row is laid out.
 */
#include "learning/CompoTableViewCell.h"

#include "platform/ui/Fonts.h"

#include <QLabel>

CompoTableViewCell::CompoTableViewCell(QWidget *parent) : platform::TableViewCell(identifier(), parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_iconIV = new QLabel(contentView());
    m_iconIV->setScaledContents(true);
    m_titleLabel = new QLabel(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Fonts::system(16));
}

void CompoTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const QRect r = contentView()->rect();
    const int icon = 30;
    m_iconIV->setGeometry(15, (r.height() - icon) / 2, icon, icon);
    // In a row 320 wide the title starts at 57 and is 248 wide.
    m_titleLabel->setGeometry(15 + icon + 12, 0, r.width() - (15 + icon + 12) - 15, r.height());
}
