/*
 * Shows the word of a model in a bordered label that fills the whole cell. A new model and a
 * resize both end in layoutSubviews(), which sets geometry and text together, so it does not
 * matter which comes first.
 */
#include "teaching/literacy/WordCell.h"

#include "model/JsonValue.h"

#include "platform/ui/Fonts.h"

#include <QLabel>

WordCell::WordCell(QWidget *parent) : platform::CollectionViewCell(parent)
{
    m_wordLabel = new QLabel(this);
    m_wordLabel->setObjectName(QStringLiteral("wordLabel"));
    m_wordLabel->setAlignment(Qt::AlignCenter);
    m_wordLabel->setFont(platform::Fonts::system(25));
    m_wordLabel->setStyleSheet(QStringLiteral("QLabel{border:1px solid lightgray;}"));
}

void WordCell::setModel(const std::shared_ptr<WordDetailModel> &model)
{
    m_model = model;
    layoutSubviews();
}

void WordCell::resizeEvent(QResizeEvent *event)
{
    platform::CollectionViewCell::resizeEvent(event);
    layoutSubviews();
}

void WordCell::layoutSubviews()
{
    m_wordLabel->setGeometry(rect());
    // Without a model the label is blanked, so no earlier word stays visible.
    m_wordLabel->setText(m_model ? JsonValue::text(m_model->word()) : QString());
}
