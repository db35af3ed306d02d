/*
 * Shows an expert's name on a button that serves only as a picture of the row's state: selection
 * is handled by the table cell, and the button is restyled to match.
 */
#include "learning/ExpertTableViewCell.h"

#include "learning/ExpertModel.h"
#include "model/JsonValue.h"

#include "platform/ui/Fonts.h"

#include <QPushButton>

namespace {
QString buttonStyle(bool chosen)
{
    return chosen ? QStringLiteral("QPushButton{border:1px solid rgb(226,73,60);border-radius:4px;"
                                   "background:rgb(226,73,60);color:white;}")
                  : QStringLiteral("QPushButton{border:1px solid rgb(200,200,200);border-radius:4px;"
                                   "background:white;color:rgb(60,60,60);}");
}
} // namespace

ExpertTableViewCell::ExpertTableViewCell(QWidget *parent) : platform::TableViewCell(identifier(), parent)
{
    setSelectionStyle(SelectionStyle::None);
    setShowsSeparator(false);
    m_exButton = new QPushButton(contentView());
    m_exButton->setObjectName(QStringLiteral("exButton"));
    m_exButton->setFont(platform::Fonts::system(14));
    // Lets clicks fall through to the cell; otherwise the button would take them and the row would
    // not be selected.
    m_exButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_exButton->setStyleSheet(buttonStyle(false));
}

void ExpertTableViewCell::setModel(ExpertModel *model)
{
    // A null model clears the title, so a reused cell keeps no old name.
    m_exButton->setText(model ? JsonValue::text(model->expertName()) : QString());
}

void ExpertTableViewCell::setSelected(bool selected, bool animated)
{
    platform::TableViewCell::setSelected(selected, animated);
    m_exButton->setStyleSheet(buttonStyle(selected));
}

void ExpertTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // Runs after the base layout so that it uses the current content size: 100 by 40 gives a
    // button of 92 by 34 at (4, 3).
    m_exButton->setGeometry(contentView()->rect().adjusted(4, 3, -4, -3));
}
