/*
 * Shows one numbered question in a table row whose height is worked out before the cell exists.
 * rowHeight and layoutSubviews measure the same text with the same font and width, so a change to
 * one must be made in the other. dequeue supplies a cell and setTopic stores the question and lays
 * it out. When a picture arrives later, its callback repeats the layout with the real width.
 */
#include "learning/QuestionCell.h"

#include "learning/ExamLook.h"
#include "learning/PictureSize.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMetrics.h"

#include <QLabel>
#include <climits>
#include <QPointer>
#include <QUrl>

namespace {
// Shared by the measuring and the label; if they differed, the text would wrap differently from
// the height reserved for it.
constexpr int kQuestionTextWidth = 270;
constexpr int kQuestionUnbounded = INT_MAX / 2; // wrapped text has no height limit
} // namespace

QuestionCell::QuestionCell(QWidget *parent)
    : platform::TableViewCell(identifier(), parent),
      m_backView(ExamLook::capsImage(contentView(), QStringLiteral("标题背景.png"), 50, 50, 50, 50)),
      m_typeLabel(new QLabel(m_backView)), m_contentLabel(new QLabel(m_backView)),
      m_topicImageView(new platform::ImageView(m_backView))
{
    setBackgroundColor(Qt::transparent);
    setShowsSeparator(false);
    setSelectionStyle(SelectionStyle::None);
    m_typeLabel->setObjectName(QStringLiteral("typeLabel"));
    m_typeLabel->setFont(platform::Fonts::system(12));
    m_typeLabel->setStyleSheet(QStringLiteral("color: rgb(232, 83, 74);"));
    m_contentLabel->setObjectName(QStringLiteral("contentLabel"));
    m_contentLabel->setFont(platform::Fonts::system(15));
    m_contentLabel->setWordWrap(true);
    m_contentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_topicImageView->setObjectName(QStringLiteral("topicImageView"));
    m_topicImageView->setScaledContents(true);
}

QString QuestionCell::contentText(int topicNum, const TopicModel &model)
{
    // The question goes in last, so a "%1" inside its own text is left as it is.
    return QStringLiteral("%1.%2").arg(topicNum).arg(model.content());
}

int QuestionCell::rowHeight(int topicNum, const TopicModel &model, int pictureHeight)
{
    const QSize text = platform::TextMetrics::size(contentText(topicNum, model), platform::Fonts::system(15),
                                                   QSize(kQuestionTextWidth, kQuestionUnbounded), true);
    // The 55 is the 30 points above the text and 25 below. A text 36 high gives 91 without a
    // picture and 217 with one of 120.
    return text.height() + 55 + (model.pictureAddress().isEmpty() ? 0 : pictureHeight + 6);
}

QuestionCell *QuestionCell::dequeue(platform::TableView *table, int topicNum, std::shared_ptr<TopicModel> model,
                                    int pictureHeight)
{
    // The cast relies on this identifier being used in the table for QuestionCell objects only.
    auto *cell = static_cast<QuestionCell *>(table->dequeueReusableCellWithIdentifier(identifier()));
    if (!cell)
        cell = new QuestionCell;
    cell->setTopic(topicNum, std::move(model), pictureHeight);
    return cell;
}

void QuestionCell::setTopic(int topicNum, std::shared_ptr<TopicModel> model, int pictureHeight)
{
    m_topicNum = topicNum;
    m_model = std::move(model);
    m_pictureHeight = pictureHeight;
    // Laying out at once matters for a reused cell, which may keep its size and so get no resize
    // to trigger it.
    layoutSubviews();
}

void QuestionCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    m_backView->setGeometry(0, 0, width(), height());
    // A new cell can be laid out before setTopic has given it a question.
    if (!m_model)
        return;
    const QString text = contentText(m_topicNum, *m_model);
    const int textHeight = platform::TextMetrics::size(text, platform::Fonts::system(15), QSize(kQuestionTextWidth, kQuestionUnbounded), true).height();
    m_typeLabel->setGeometry(15, 8, width() - 30, 18);
    m_typeLabel->setText(m_model->typeName());
    m_contentLabel->setGeometry(15, 30, kQuestionTextWidth, textHeight);
    m_contentLabel->setText(text);
    const QString address = m_model->pictureAddress();
    // A reused cell may still hold the picture of an earlier question, so it has to be hidden
    // here.
    if (address.isEmpty()) {
        m_topicImageView->hide();
        return;
    }
    // The picture may arrive after the cell is gone; the guarded pointer then reads null and the
    // callback does nothing.
    QPointer<QuestionCell> self(this);
    const int w = PictureSize::widthAtHeight(address, m_pictureHeight, this, [self] {
        if (self)
            self->layoutSubviews();
    });
    // QRect's bottom() is one less than top plus height, hence the + 1 before the gap of 6. With a
    // text 36 high the picture starts at 72.
    m_topicImageView->setGeometry((width() - w) / 2, m_contentLabel->geometry().bottom() + 1 + 6, w, m_pictureHeight);
    // Layout runs often, also from the callback above, so the load starts only when the address
    // has changed.
    if (m_topicImageView->imageURL() != QUrl(address))
        m_topicImageView->setImageWithURL(QUrl(address), platform::Images::named(QStringLiteral("主图大1.png")));
    m_topicImageView->show();
}
