#pragma once

#include "learning/QuestModel.h"

#include "platform/ui/TableViewCell.h"

#include <QPointer>

class QLabel;

// A question the user asked: "name:question" and the day it was asked. The organisers'
// answer part stays hidden.
class QustTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("quCell"); }
    explicit QustTableViewCell(QWidget *parent = nullptr);

    void setModel(const QuestModel &model);
    QLabel *askerLabel() const { return m_askerLabel; }
    QLabel *askTimeLabel() const { return m_askTimeLabel; }
    QWidget *answerView() const { return m_answerView; }

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_askerLabel;
    QPointer<QLabel> m_askTimeLabel;
    QPointer<QWidget> m_answerView;
    QPointer<QLabel> m_answerTimeLabel;
    QPointer<QLabel> m_answerLabel;
};
