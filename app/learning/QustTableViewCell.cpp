/*
 * Shows one asked question as two labels at fixed places. setModel writes the texts and
 * layoutSubviews only positions them, so the two can run in either order.
 */
#include "learning/QustTableViewCell.h"

#include "platform/ui/Fonts.h"

#include <QLabel>

QustTableViewCell::QustTableViewCell(QWidget *parent) : platform::TableViewCell(identifier(), parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_askerLabel = new QLabel(contentView());
    m_askerLabel->setObjectName(QStringLiteral("askerLabel"));
    m_askerLabel->setFont(platform::Fonts::system(14));
    m_askerLabel->setWordWrap(true);
    m_askerLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_askTimeLabel = new QLabel(contentView());
    m_askTimeLabel->setObjectName(QStringLiteral("askTimeLabel"));
    m_askTimeLabel->setFont(platform::Fonts::system(12));
    m_askTimeLabel->setStyleSheet(QStringLiteral("color:rgb(150,150,150);"));
    m_answerView = new QWidget(contentView());
    // Both answer labels are children of the answer view, so hiding that view hides them as well.
    m_answerTimeLabel = new QLabel(m_answerView);
    m_answerLabel = new QLabel(m_answerView);
    m_answerView->hide();
}

void QustTableViewCell::setModel(const QuestModel &model)
{
    // Both values go in with one call, so a "%2" typed into a name is not replaced by the
    // question.
    m_askerLabel->setText(QStringLiteral("%1:%2").arg(model.userRealName, model.content));
    m_askTimeLabel->setText(model.askDate());
    m_answerView->hide();
}

void QustTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = width();
    // The places do not depend on the text: the question has 38 points, ending at 44, and the date
    // follows from 46 to 64.
    m_askerLabel->setGeometry(10, 6, w - 20, 38);
    m_askTimeLabel->setGeometry(10, 46, w - 20, 18);
}
