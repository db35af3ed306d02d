#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;

// A row of the left menu: icon, title and the red unread mark. Handed out again for
// another row, it starts from the plain look (no icon, default font, no mark).
class LeftCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit LeftCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    QLabel *iconImageView() const { return m_icon; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *redImg() const { return m_red; }
    QFont defaultTitleFont() const { return m_defaultFont; }

    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_red;
    QFont m_defaultFont;
};
