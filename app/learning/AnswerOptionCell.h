#pragma once

#include "platform/ui/TableViewCell.h"

#include <QPointer>

class QLabel;

// One option row of the daily question: "A、 text" over any number of lines, a checkmark
// on the right while the option is ticked; clear, without a selection colour.
class AnswerOptionCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("answerID"); }
    explicit AnswerOptionCell(QWidget *parent = nullptr);

    // The height a row needs to show the whole text at a row width: one line keeps the
    // ordinary row height, more lines grow it.
    static int rowHeight(const QString &text, int rowWidth);

    void setOption(const QString &text, bool ticked);
    QString optionText() const;
    bool isTicked() const;

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_text;
    QPointer<QLabel> m_check;
};
