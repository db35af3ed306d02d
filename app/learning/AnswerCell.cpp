/*
 * Draws one option row and computes its height beforehand, so that the table can reserve the room
 * the layout will fill. A cell comes from dequeue, which hands the option to setAnswer; that
 * stores the model and runs layoutSubviews, where the text, background, marker, tick and picture
 * are placed. rowHeight and layoutSubviews share textWidth and the same font, and their offsets
 * must change together or rows will clip or gap. The tick and the text colour are set separately
 * from the option.
 */
#include "learning/AnswerCell.h"

#include "learning/ExamLook.h"
#include "learning/PictureSize.h"
#include "learning/QuestionCell.h"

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
constexpr int kAnswerTextWidth = 250;
constexpr int kAnswerTextX = 45;
constexpr int kTextTop = 20;
constexpr int kAnswerUnbounded = INT_MAX / 2; // wrapped text has no height limit
} // namespace

// Members are initialised in the order the header declares them. m_typeIV and m_backIV must stay
// declared before the letter and content labels, which take them as parents.
AnswerCell::AnswerCell(QWidget *parent)
    : platform::TableViewCell(identifier(), parent),
      m_backIV(ExamLook::capsImage(contentView(), QStringLiteral("文字背景.png"), 10, 0, 0, 0)),
      m_typeIV(new QLabel(contentView())), m_letterLabel(new QLabel(m_typeIV)),
      m_contentLabel(new QLabel(m_backIV)), m_selectImageView(new QLabel(contentView())),
      m_answerImageView(new platform::ImageView(contentView()))
{
    setBackgroundColor(Qt::transparent);
    setShowsSeparator(false);
    setSelectionStyle(SelectionStyle::None);
    m_typeIV->setScaledContents(true);
    m_letterLabel->setObjectName(QStringLiteral("letterLabel"));
    m_letterLabel->setAlignment(Qt::AlignCenter);
    m_letterLabel->setFont(platform::Fonts::bold(14));
    m_letterLabel->setStyleSheet(QStringLiteral("color: white;"));
    m_contentLabel->setObjectName(QStringLiteral("contentLabel"));
    m_contentLabel->setFont(platform::Fonts::system(16));
    m_contentLabel->setWordWrap(true);
    m_contentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_selectImageView->setObjectName(QStringLiteral("selectImageView"));
    m_selectImageView->setScaledContents(true);
    m_answerImageView->setObjectName(QStringLiteral("answerImageView"));
    m_answerImageView->setScaledContents(true);
}

QString AnswerCell::letter(int position)
{
    if (position < 0 || position >= 26)
        return {};
    return QString(QChar(u'A' + position));
}

int AnswerCell::textWidth(int rowWidth)
{
    // The background runs from kTextX - 8 to 40 points short of the right side; the label
    // starts 8 points into it.
    const int background = rowWidth - kAnswerTextX - 40;
    // A row of 320 leaves 320 - 45 - 40 - 8 = 227 for the text, while a row of 375 would leave 282
    // and is capped at 250. The lower bound of 1 keeps the width positive in very narrow rows.
    return qMax(1, qMin(kAnswerTextWidth, background - 8));
}

int AnswerCell::rowHeight(const AnswerModel &model, int rowWidth, int pictureHeight)
{
    const QSize text = platform::TextMetrics::size(model.text(), platform::Fonts::system(16),
                                                   QSize(textWidth(rowWidth), kAnswerUnbounded), true);
    // Matches layoutSubviews: the background starts at 13 and is 15 taller than the text, so text
    // of 20 ends it at 48 in a row of 50. A picture of 120 then spans 54 to 174 in a row of 176.
    return text.height() + 30 + (model.pictureAddress().isEmpty() ? 0 : pictureHeight + 6);
}

AnswerCell *AnswerCell::dequeue(platform::TableView *table, int position, std::shared_ptr<AnswerModel> model,
                                int pictureHeight)
{
    // The cast is unchecked, so only AnswerCell objects may be queued under this identifier.
    // setAnswer leaves the tick and text colour untouched, so the caller sets both on a reused
    // cell.
    auto *cell = static_cast<AnswerCell *>(table->dequeueReusableCellWithIdentifier(identifier()));
    if (!cell)
        cell = new AnswerCell;
    cell->setAnswer(letter(position), std::move(model), pictureHeight);
    return cell;
}

void AnswerCell::setAnswer(const QString &answerNum, std::shared_ptr<AnswerModel> model, int pictureHeight)
{
    m_answerNum = answerNum;
    m_model = std::move(model);
    m_pictureHeight = pictureHeight;
    static const QStringList markers{QStringLiteral("dta.png"), QStringLiteral("dtb.png"), QStringLiteral("dtc.png")};
    // "A" to "C" give 0 to 2 and pick their own marker image. Every other letter, and the empty
    // text used past "Z", falls back to dtd.png.
    const int index = answerNum.size() == 1 ? answerNum.at(0).unicode() - u'A' : -1;
    m_typeIV->setPixmap(platform::Images::named(index >= 0 && index < 3 ? markers.at(index) : QStringLiteral("dtd.png")));
    m_letterLabel->setText(answerNum);
    layoutSubviews();
}

void AnswerCell::setTicked(bool ticked)
{
    m_ticked = ticked;
    m_selectImageView->setPixmap(ticked ? platform::Images::named(QStringLiteral("对勾.png")) : QPixmap());
}

void AnswerCell::setTextColor(const QColor &color)
{
    m_contentLabel->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

void AnswerCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // A layout pass can come before setAnswer has supplied a model; there is nothing to place yet.
    if (!m_model)
        return;
    const QString text = m_model->text();
    const int labelWidth = textWidth(width());
    const int textHeight = platform::TextMetrics::size(text, platform::Fonts::system(16), QSize(labelWidth, kAnswerUnbounded), true).height();
    // The text stands on its background, inside it.
    m_backIV->setGeometry(kAnswerTextX - 8, kTextTop - 7, width() - kAnswerTextX - 40, textHeight + 15);
    // Relative to the background, which is the label's parent: 8 and 7 here put the text at 45 and
    // 20 in the row.
    m_contentLabel->setGeometry(8, 7, labelWidth, textHeight);
    m_contentLabel->setText(text);
    m_typeIV->setGeometry(10, kTextTop - 2, 26, 26);
    m_letterLabel->setGeometry(m_typeIV->rect()); // the letter on its marker
    m_selectImageView->setGeometry(width() - 30 - 11, m_typeIV->geometry().center().y() - 10, 22, 22);
    const QString address = m_model->pictureAddress();
    if (address.isEmpty()) {
        // A reused cell may still show the picture of its previous option, so it is hidden
        // explicitly.
        m_answerImageView->hide();
        return;
    }
    // The callback repeats the whole layout so that the picture's frame follows its width; the
    // QPointer turns it into a no-op once the cell is gone.
    QPointer<AnswerCell> self(this);
    const int w = PictureSize::widthAtHeight(address, m_pictureHeight, this, [self] {
        if (self)
            self->layoutSubviews();
    });
    m_answerImageView->setGeometry((width() - w) / 2, m_backIV->geometry().bottom() + 1 + 6, w, m_pictureHeight);
    // Layout runs repeatedly, so the picture is requested only when the address differs from the
    // one already set.
    if (m_answerImageView->imageURL() != QUrl(address))
        m_answerImageView->setImageWithURL(QUrl(address), platform::Images::named(QStringLiteral("主图大1.png")));
    m_answerImageView->show();
}
