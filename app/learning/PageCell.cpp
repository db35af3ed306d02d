/*
 * Fills one row card in two stages: setModel stores the two models and resets the button, then
 * layoutSubviews places the children and writes the texts. Layout is where the subject's values
 * reach the labels, so setModel ends by running it instead of waiting for the next resize. The
 * labels and the button are children of the card picture, so their positions count from its
 * corner.
 */
#include "learning/PageCell.h"

#include "learning/ExamLook.h"
#include "model/JsonValue.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"

#include <QLabel>
#include <QPushButton>

PageCell::PageCell(QWidget *parent)
    : platform::TableViewCell(identifier(), parent),
      m_backImageView(ExamLook::capsImage(contentView(), QStringLiteral("标题背景.png"), 50, 50, 50, 50)),
      m_titleLabel(new QLabel(m_backImageView)), m_startTimeLabel(new QLabel(m_backImageView)),
      m_endTimeLabel(new QLabel(m_backImageView)), m_answerButton(new QPushButton(m_backImageView))
{
    // The row itself is see-through and without a separator, so that only the card picture shows,
    // with a gap around it.
    setBackgroundColor(Qt::transparent);
    setShowsSeparator(false);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Fonts::bold(18));
    m_titleLabel->setStyleSheet(QStringLiteral("color: rgb(134, 84, 39);"));
    for (QLabel *label : {m_startTimeLabel, m_endTimeLabel}) {
        label->setFont(platform::Fonts::system(13));
        label->setStyleSheet(QStringLiteral("color: rgb(79, 79, 79);"));
    }
    m_startTimeLabel->setObjectName(QStringLiteral("startTimeLabel"));
    m_endTimeLabel->setObjectName(QStringLiteral("endTimeLabel"));
    m_answerButton->setObjectName(QStringLiteral("answerButton"));
    m_answerButton->setFlat(true);
    m_answerButton->setFont(platform::Fonts::system(14));
    m_answerButton->setStyleSheet(QStringLiteral("QPushButton { color: rgb(232, 83, 74); border: none; text-align: right; }"));
    // The row takes the tap; the button only shows the level's state.
    m_answerButton->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PageCell::setModel(std::shared_ptr<ExampaperModel> model, std::shared_ptr<SubjectModel> subModel)
{
    m_model = std::move(model);
    m_subModel = std::move(subModel);
    // Before a level is answered the button shows its picture and no text.
    m_answerButton->setText(QString());
    // A reused cell may have lost its picture to a scored level in layoutSubviews, so it is put
    // back here before the layout decides again.
    m_answerButton->setIcon(platform::Images::named(QStringLiteral("开始答题.png")));
    m_answerButton->setIconSize(QSize(80, 30));
    layoutSubviews();
}

void PageCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = width();
    // The card keeps 10 points free at each side and 5 above and below: a row 320 wide and 100
    // high gets a card of 300 by 90.
    m_backImageView->setGeometry(10, 5, w - 20, kHeight - 10);
    // The texts stand on the card, inside it.
    m_titleLabel->setGeometry(20, 7, w - 60, 30);
    m_startTimeLabel->setGeometry(20, 39, 100, 20);
    m_endTimeLabel->setGeometry(20, 61, 100, 20);
    // The width leaves 20 points to the card's right edge: at a row width of 320 it is 155, so the
    // button ends at 280 of 300.
    m_answerButton->setGeometry(125, 45, w - 20 - 20 - 125, 30);
    // A scored level shows no start picture. Layout only removes the icon and never restores it,
    // so a change of model must go through setModel.
    if (m_model && m_model->hasScore())
        m_answerButton->setIcon(QIcon());
    // Layout can run before setModel has given a subject; the labels then keep what they have.
    if (!m_subModel)
        return;
    m_titleLabel->setText(JsonValue::text(m_subModel->SUBJECTNAME()));
    m_startTimeLabel->setText(ExamLook::dateText(m_subModel->BEGINTIME()));
    m_endTimeLabel->setText(ExamLook::dateText(m_subModel->ENDTIME()));
}
