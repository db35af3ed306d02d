/*
 * Builds the caption and field, and turns the field's loss of focus into a delegate call through
 * an event filter on the field.
 */
#include "payment/OrderTFTableViewCell.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

OrderTFTableViewCell::OrderTFTableViewCell() : platform::TableViewCell(reuseIdentifier())
{
    setSelectionStyle(SelectionStyle::None);
    m_titleLabel = new QLabel(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setGeometry(15, 0, 80, 44);
    m_textField = new QLineEdit(contentView());
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setFrame(false);
    m_textField->setGeometry(100, 7, 205, 30);
    m_textField->installEventFilter(this);
}

OrderTFTableViewCellDelegate *OrderTFTableViewCell::delegate() const { return m_delegateObject ? m_delegate : nullptr; }

void OrderTFTableViewCell::setDelegate(OrderTFTableViewCellDelegate *delegate)
{
    // A delegate that is not a QObject could not be tracked weakly, so it is stored as none.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegate = m_delegateObject ? delegate : nullptr;
}

bool OrderTFTableViewCell::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == m_textField.data()) {
        if (OrderTFTableViewCellDelegate *d = delegate())
            d->textFieldEndEditing(m_textField);
    }
    // The event is passed on after the report, so the field still handles its own loss of focus.
    return platform::TableViewCell::eventFilter(watched, event);
}
