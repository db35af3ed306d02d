/*
 * Lays out one result row, a square bordered word on the left and the grade text beside it.
 * configCell() changes only the texts, while resizeEvent() places both labels.
 */
#include "teaching/literacy/WordSearchCell.h"

#include "platform/ui/Fonts.h"

#include <QLabel>

WordSearchCell::WordSearchCell(QWidget *parent) : platform::TableViewCell(QStringLiteral("WordSearchCell"), parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_word = new QLabel(contentView());
    m_word->setObjectName(QStringLiteral("word"));
    m_word->setFont(platform::Fonts::system(28));
    m_word->setAlignment(Qt::AlignCenter);
    m_word->setStyleSheet(QStringLiteral("QLabel{border:1px solid #c9ccce;}"));
    m_grade = new QLabel(contentView());
    m_grade->setObjectName(QStringLiteral("grade"));
    m_grade->setFont(platform::Fonts::system(16));
    m_grade->setStyleSheet(QStringLiteral("QLabel{color:#868686;}"));
}

void WordSearchCell::configCell(const QString &word, const QString &grade)
{
    m_word->setText(word);
    m_grade->setText(grade);
}

void WordSearchCell::resizeEvent(QResizeEvent *event)
{
    platform::TableViewCell::resizeEvent(event);
    // 8 + 44 + 8 fills the row height of 60 that the search screen sets.
    m_word->setGeometry(15, 8, 44, 44);
    // Starts 16 after the word box, which ends at 15 + 44 = 59, and leaves 15 free on the right: a
    // row 320 wide gives 230.
    m_grade->setGeometry(75, 0, width() - 90, height());
}
