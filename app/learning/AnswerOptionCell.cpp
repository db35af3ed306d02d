/*
 * Shows one option of the daily question as wrapped text with a checkmark column at the right.
 * rowHeight measures with the same font and text width that the layout uses, so the two have to
 * change together. The labels themselves hold the state: the text and the tick are read back from
 * them.
 */
#include "learning/AnswerOptionCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/TextMetrics.h"

#include <QLabel>
#include <climits>

namespace {
constexpr int kCheckWidth = 24;
constexpr int kOptionTextX = 15;
constexpr int kMinRowHeight = 44;
constexpr int kTextPadding = 8; // above and below wrapped text
QFont textFont() { return platform::Fonts::system(14); }
int textWidth(int rowWidth) { return qMax(1, rowWidth - kOptionTextX - kCheckWidth); }
} // namespace

int AnswerOptionCell::rowHeight(const QString &text, int rowWidth)
{
    // The height limit is far beyond real text, so only the width wraps it. Text of 20 needs 36
    // and gets the minimum of 44; text of 60 gets 76.
    const int h =
        platform::TextMetrics::size(text, textFont(), QSize(textWidth(rowWidth), INT_MAX / 4), true).height();
    return qMax(kMinRowHeight, h + 2 * kTextPadding);
}

AnswerOptionCell::AnswerOptionCell(QWidget *parent) : platform::TableViewCell(identifier(), parent)
{
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(SelectionStyle::None);
    m_text = new QLabel(contentView());
    m_text->setObjectName(QStringLiteral("optionText"));
    m_text->setFont(textFont());
    m_text->setWordWrap(true);
    m_check = new QLabel(QStringLiteral("✓"), contentView());
    m_check->setObjectName(QStringLiteral("checkmark"));
    m_check->setFont(platform::Fonts::bold(16));
    m_check->setAlignment(Qt::AlignCenter);
    m_check->setStyleSheet(QStringLiteral("color:rgb(0,122,255);"));
    m_check->hide();
}

void AnswerOptionCell::setOption(const QString &text, bool ticked)
{
    m_text->setText(text);
    m_check->setVisible(ticked);
}

QString AnswerOptionCell::optionText() const { return m_text->text(); }

// Asks for the explicit hidden flag, because isVisible() would also be false for a ticked row
// whose table is not on screen.
bool AnswerOptionCell::isTicked() const { return !m_check->isHidden(); }

void AnswerOptionCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const QRect r = contentView()->rect();
    m_text->setGeometry(kOptionTextX, 0, textWidth(r.width()), r.height());
    m_check->setGeometry(r.width() - kCheckWidth, 0, kCheckWidth, r.height());
}
