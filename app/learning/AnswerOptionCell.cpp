#include "learning/AnswerOptionCell.h"

#include "platform/ui/Fonts.h"

#include <QLabel>

namespace {
constexpr int kCheckWidth = 24;
}

AnswerOptionCell::AnswerOptionCell(QWidget *parent) : platform::TableViewCell(identifier(), parent)
{
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(SelectionStyle::None);
    m_text = new QLabel(contentView());
    m_text->setObjectName(QStringLiteral("optionText"));
    m_text->setFont(platform::Fonts::system(14));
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

bool AnswerOptionCell::isTicked() const { return !m_check->isHidden(); }

void AnswerOptionCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const QRect r = contentView()->rect();
    m_text->setGeometry(15, 0, r.width() - 15 - kCheckWidth, r.height());
    m_check->setGeometry(r.width() - kCheckWidth, 0, kCheckWidth, r.height());
}
