#pragma once

#include "learning/QAModel.h"

#include "platform/ui/TableViewCell.h"

#include <QFont>
#include <QPointer>

class QLabel;

// A common question of the contest and its answer, each behind its mark, each as high as
// its text at width 260 in the system font of size 14.
class EventQATableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("qaCell"); }
    explicit EventQATableViewCell(QWidget *parent = nullptr);

    void setModel(const QAModel &model);
    QAModel model() const { return m_model; }
    QLabel *questIV() const { return m_questIV; }
    QLabel *ansIV() const { return m_ansIV; }
    QLabel *questLabel() const { return m_questLabel; }
    QLabel *ansLabel() const { return m_ansLabel; }

    // The height of a text at width 260 in the cell's font; the row of a pair is both
    // heights plus 20.
    static int textHeight(const QString &text);
    static int rowHeight(const QAModel &model);

protected:
    void layoutSubviews() override;

private:
    QAModel m_model;
    QPointer<QLabel> m_questIV;
    QPointer<QLabel> m_ansIV;
    QPointer<QLabel> m_questLabel;
    QPointer<QLabel> m_ansLabel;
};
