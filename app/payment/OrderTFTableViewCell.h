#pragma once

#include "payment/OrderTFTableViewCellDelegate.h"

#include "platform/ui/TableViewCell.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>


// A caption and a text field. The cell watches its field: whenever the field loses the
// focus, editing has ended and the delegate is told, whether or not the text changed.
// The delegate is held weakly (it must be a QObject).
class OrderTFTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("OrderTFTableViewCell"); }
    OrderTFTableViewCell();

    QLabel *titleLabel() const { return m_titleLabel; }
    QLineEdit *textField() const { return m_textField; }
    OrderTFTableViewCellDelegate *delegate() const;
    void setDelegate(OrderTFTableViewCellDelegate *delegate);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QLabel> m_titleLabel;
    QPointer<QLineEdit> m_textField;
    QPointer<QObject> m_delegateObject;
    OrderTFTableViewCellDelegate *m_delegate = nullptr;
};
