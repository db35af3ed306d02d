#pragma once

#include "platform/ui/TableViewCell.h"

// The 40-point last row of a news block that opens the category's more list.
class LookMoreTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("lmCell"); }
    explicit LookMoreTableViewCell(QWidget *parent = nullptr);

protected:
    void layoutSubviews() override;

private:
    QLabel *m_label;
};
