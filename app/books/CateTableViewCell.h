/*
 * A one-label table row: the table's data source sets the text through title(), and the row only
 * places the label.
 */
#pragma once

#include "platform/ui/TableViewCell.h"

#include <QPointer>

#include <QLabel>

// A chapter of the reader's catalogue (reuse identifier "catecell").
class CateTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("catecell"); }
    explicit CateTableViewCell(QWidget *parent = nullptr);
    QLabel *title() const { return m_title; }

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_title;
};
