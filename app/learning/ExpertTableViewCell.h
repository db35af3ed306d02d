#pragma once

#include "platform/ui/TableViewCell.h"

#include <QPointer>

class ExpertModel;
class QPushButton;

// An expert of the guidance list: a button titled with the expert's name, drawn as chosen
// while its row is selected. A tap on the button is a tap on the row.
class ExpertTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("cell"); }
    explicit ExpertTableViewCell(QWidget *parent = nullptr);

    void setModel(ExpertModel *model);
    QPushButton *exButton() const { return m_exButton; }
    void setSelected(bool selected, bool animated = false) override;

protected:
    void layoutSubviews() override;

private:
    QPointer<QPushButton> m_exButton;
};
