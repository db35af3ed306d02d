#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;

// A row of the personal centre: icon, title and the value on the right.
class PersonalCenterTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit PersonalCenterTableViewCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    QLabel *leftImageView() const { return m_leftImageView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *contentLabel() const { return m_contentLabel; }

private:
    void creatView();

    QLabel *m_leftImageView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_contentLabel = nullptr;
};
