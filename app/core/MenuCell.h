#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;

// A one-label list cell (the organisation and role pickers, the office menus).
class MenuCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit MenuCell(QWidget *parent = nullptr);
    // A fresh cell each time.
    static MenuCell *getCell();
    QLabel *titleLabel() const { return m_titleLabel; }

protected:
    void layoutSubviews() override;

private:
    QLabel *m_titleLabel;
};
