#pragma once

class QAbstractButton;

// The invoice choice of the order form.
class OrderButtonTableViewCellDelegate {
public:
    virtual ~OrderButtonTableViewCellDelegate() = default;
    virtual void clickNeed(QAbstractButton *sender) = 0;
    virtual void clickDontNeed(QAbstractButton *sender) = 0;
};
