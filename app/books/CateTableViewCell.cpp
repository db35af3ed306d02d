/*
 * A table row with a single line of text, no selection highlight and the text as high as the row.
 */
#include "books/CateTableViewCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

CateTableViewCell::CateTableViewCell(QWidget *parent) : platform::TableViewCell(reuseIdentifier(), parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_title = new platform::Label(contentView());
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFont(platform::Fonts::system(14));
}

void CateTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // Taking 30 off the width leaves a margin of 15 on both sides.
    m_title->setGeometry(15, 0, width() - 30, height());
}
