#pragma once

class QLineEdit;

// Told when a text row's field ends editing (it lost the focus), with the field.
class OrderTFTableViewCellDelegate {
public:
    virtual ~OrderTFTableViewCellDelegate() = default;
    virtual void textFieldEndEditing(QLineEdit *textField) = 0;
};
