#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;

// A row of the home menu: icon, title and the red unread mark.
class RootTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit RootTableViewCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    QLabel *iconImageView() const { return m_icon; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *redImg() const { return m_red; }

protected:
    void layoutSubviews() override;

private:
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_red;
};
