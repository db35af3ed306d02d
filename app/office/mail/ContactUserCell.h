#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;

// A member row of the organisation tree: the person's name and the member's mark picture.
class ContactUserCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 46;
    static QString identifier() { return QStringLiteral("ContactCell"); }
    explicit ContactUserCell(QWidget *parent = nullptr);

    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *selectImageView() const { return m_selectImageView; }

protected:
    void layoutSubviews() override;

private:
    QLabel *m_nameLabel;
    QLabel *m_selectImageView;
};
