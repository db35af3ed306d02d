/*
 * Builds a list row whose three labels are children of one background picture, so they move with
 * it and are placed in its coordinates. The views are created once, in the constructor. After that
 * setModel stores a record and runs layoutSubviews, which sets the geometry first and the texts
 * second.
 */
#include "learning/SubjectCell.h"

#include "learning/ExamLook.h"
#include "model/JsonValue.h"

#include "platform/ui/Fonts.h"

#include <QLabel>

SubjectCell::SubjectCell(QWidget *parent)
    : platform::TableViewCell(identifier(), parent),
      m_backImageView(ExamLook::capsImage(contentView(), QStringLiteral("标题背景.png"), 50, 50, 50, 50)),
      m_subjectNameLabel(new QLabel(m_backImageView)), m_beginTimeLabel(new QLabel(m_backImageView)),
      m_endTimeLabel(new QLabel(m_backImageView))
{
    setBackgroundColor(Qt::transparent);
    setShowsSeparator(false);
    m_subjectNameLabel->setObjectName(QStringLiteral("subjectNameLabel"));
    m_subjectNameLabel->setFont(platform::Fonts::bold(18));
    m_subjectNameLabel->setStyleSheet(QStringLiteral("color: rgb(134, 84, 39);"));
    for (QLabel *label : {m_beginTimeLabel, m_endTimeLabel}) {
        label->setFont(platform::Fonts::system(13));
        label->setStyleSheet(QStringLiteral("color: rgb(79, 79, 79);"));
    }
    m_beginTimeLabel->setObjectName(QStringLiteral("beginTimeLabel"));
    m_endTimeLabel->setObjectName(QStringLiteral("endTimeLabel"));
}

void SubjectCell::setModel(std::shared_ptr<SubjectModel> model)
{
    m_model = std::move(model);
    layoutSubviews();
}

void SubjectCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = width();
    m_backImageView->setGeometry(10, 5, w - 20, kHeight - 10);
    // The texts stand on the card, inside it.
    m_subjectNameLabel->setGeometry(20, 15, w - 60, 30);
    // The card is w - 20 wide, so texts w - 60 wide starting at x = 20 leave 20 on the right too.
    // At w = 320 the card is 300 wide, each date gets 130, and the end date runs from 150 to 280.
    m_beginTimeLabel->setGeometry(20, 57, (w - 60) / 2, 24);
    m_endTimeLabel->setGeometry(20 + (w - 60) / 2, 57, (w - 60) / 2, 24);
    m_endTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Without a model only the geometry is updated; the labels keep their texts.
    if (!m_model)
        return;
    m_subjectNameLabel->setText(JsonValue::text(m_model->SUBJECTNAME()));
    m_beginTimeLabel->setText(ExamLook::dateText(m_model->BEGINTIME()));
    m_endTimeLabel->setText(ExamLook::dateText(m_model->ENDTIME()));
}
