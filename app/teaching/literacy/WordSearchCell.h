#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;

// A row of the word search results: the character and the name of its module (grade).
class WordSearchCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit WordSearchCell(QWidget *parent = nullptr);

    QLabel *word() const { return m_word; }
    QLabel *grade() const { return m_grade; }
    void configCell(const QString &word, const QString &grade);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_word = nullptr;
    QLabel *m_grade = nullptr;
};
