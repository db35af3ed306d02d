#pragma once

#include "platform/ui/TableViewCell.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>

// A row of the right menu: icon, title and, on the push row, the switch. The switch shows
// on exactly while "isoff" is not stored; changing it switches push notifications.
class RightCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit RightCell(QWidget *parent = nullptr);

    QLabel *iconImageView() const { return m_iconImageView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QCheckBox *switchView() const { return m_switchView; }

    // Decides by the stored flag, not by the switch's new value.
    Q_INVOKABLE void switchChange();
    // On exactly while "isoff" is not stored.
    void updateSwitch();

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_iconImageView;
    QPointer<QLabel> m_titleLabel;
    QPointer<QCheckBox> m_switchView;
};
