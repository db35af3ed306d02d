#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;

// A row of the advice board: the advice with its time and, when answered, the operator's
// reply with its time. The screen fills and places the labels.
class AdviceCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("adviecCell"); }
    explicit AdviceCell(QWidget *parent = nullptr);

    QLabel *contentLabel() const { return m_contentLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *rContentLabel() const { return m_rContentLabel; }
    QLabel *rTimeLabel() const { return m_rTimeLabel; }

private:
    QLabel *m_contentLabel;
    QLabel *m_timeLabel;
    QLabel *m_rContentLabel;
    QLabel *m_rTimeLabel;
};
