/*
 * Lays out a member row with a name and a mark picture; the owner supplies both contents, and the
 * row handles no clicks itself.
 */
#include "office/mail/ContactUserCell.h"

#include "platform/ui/Label.h"

ContactUserCell::ContactUserCell(QWidget *parent) : TableViewCell(identifier(), parent)
{
    m_nameLabel = new platform::Label(contentView());
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_selectImageView = new QLabel(contentView());
    m_selectImageView->setObjectName(QStringLiteral("selectImageView"));
    m_selectImageView->setScaledContents(true);
}

void ContactUserCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int w = contentView()->width() > 0 ? contentView()->width() : width();
    // At 320 the name spans 56 to 270 and the picture 280 to 306, 10 from the top.
    m_nameLabel->setGeometry(56, 0, w - 56 - 50, kRowHeight);
    m_selectImageView->setGeometry(w - 40, (kRowHeight - 26) / 2, 26, 26);
}
