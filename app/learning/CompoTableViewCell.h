#pragma once

#include "platform/ui/TableViewCell.h"

#include <QPointer>

class QLabel;

// A row of the contest page's menu: an icon and a title, without a selection colour.
class CompoTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("compoCell"); }
    explicit CompoTableViewCell(QWidget *parent = nullptr);

    QLabel *iconIV() const { return m_iconIV; }
    QLabel *titleLabel() const { return m_titleLabel; }

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_iconIV;
    QPointer<QLabel> m_titleLabel;
};
