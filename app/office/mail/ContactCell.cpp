/*
 * Lays out a contact row and reports a click on its select button to the delegate. The index path
 * is read at the click, so the owner must set it again whenever the row is reused for another
 * contact.
 */
#include "office/mail/ContactCell.h"

#include "office/mail/ContactCellDelegate.h"

#include "platform/ui/Label.h"

#include <QPushButton>

ContactCell *ContactCell::cell() { return new ContactCell; }

ContactCell::ContactCell(QWidget *parent) : TableViewCell(identifier(), parent)
{
    m_nameLabel = new platform::Label(contentView());
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_selectButton = new QPushButton(contentView());
    m_selectButton->setObjectName(QStringLiteral("selectButton"));
    m_selectButton->setFlat(true);
    m_selectButton->setIconSize(QSize(26, 26));
    m_selectButton->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    connect(m_selectButton, &QPushButton::clicked, this, [this] { selectAction(); });
}

void ContactCell::selectAction()
{
    if (m_delegate)
        m_delegate->selectIndexPath(m_indexPath, this);
}

void ContactCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The content view may have no width yet; the cell's own width stands in for it then.
    const int w = contentView()->width() > 0 ? contentView()->width() : width();
    // At 320 the name spans 16 to 270 and the button 276 to 312.
    m_nameLabel->setGeometry(16, 0, w - 16 - 50, kRowHeight);
    m_selectButton->setGeometry(w - 44, (kRowHeight - 36) / 2, 36, 36);
}
