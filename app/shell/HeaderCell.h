#pragma once

#include "platform/ui/TableViewCell.h"

#include <QLabel>
#include <QPointer>

// The right menu's first row: the user picture drawn as a circle and the name line.
class HeaderCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit HeaderCell(QWidget *parent = nullptr);

    QLabel *headerImageView() const { return m_headerImageView; }
    QLabel *nameLabel() const { return m_nameLabel; }

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_headerImageView;
    QPointer<QLabel> m_nameLabel;
};
