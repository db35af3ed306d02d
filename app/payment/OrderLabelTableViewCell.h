/*
 * Declares a display row with no model of its own: its user writes straight into the two labels,
 * which are held weakly and read as null once destroyed.
 */
#pragma once

#include "platform/ui/TableViewCell.h"

#include <QLabel>
#include <QPointer>


// A caption and its value.
class OrderLabelTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("OrderLabelTableViewCell"); }
    OrderLabelTableViewCell();

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *infoLabel() const { return m_infoLabel; }

private:
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_infoLabel;
};
