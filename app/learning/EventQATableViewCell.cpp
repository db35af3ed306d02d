/*
 * Stacks a question and its answer, each text to the right of a mark picture. The heights come
 * from measuring the texts, and rowHeight takes the same measurement without needing a cell. Font,
 * measuring width and gaps therefore have to change together.
 */
#include "learning/EventQATableViewCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/TextMetrics.h"

#include <QLabel>

#include <climits>

namespace {
constexpr int kEventTextWidth = 260;
constexpr int kMark = 20;

QLabel *eventMark(const QString &picture, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(platform::Images::named(picture));
    l->setScaledContents(true);
    l->resize(kMark, kMark);
    return l;
}

QLabel *text(QWidget *parent, const QString &colour)
{
    auto *l = new QLabel(parent);
    l->setFont(platform::Fonts::system(14));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setStyleSheet(QStringLiteral("color:%1;").arg(colour));
    return l;
}
} // namespace

EventQATableViewCell::EventQATableViewCell(QWidget *parent) : platform::TableViewCell(identifier(), parent)
{
    setSelectionStyle(SelectionStyle::None);
    setShowsSeparator(false);
    m_questIV = eventMark(QStringLiteral("问题标记.png"), contentView());
    m_questLabel = text(contentView(), QStringLiteral("rgb(40,40,40)"));
    m_questLabel->setObjectName(QStringLiteral("questLabel"));
    m_ansIV = eventMark(QStringLiteral("回答标记.png"), contentView());
    m_ansLabel = text(contentView(), QStringLiteral("rgb(100,100,100)"));
    m_ansLabel->setObjectName(QStringLiteral("ansLabel"));
}

// The model is stored before the layout runs, since layoutSubviews measures m_model and not the
// labels.
void EventQATableViewCell::setModel(const QAModel &model)
{
    m_model = model;
    m_questLabel->setText(model.questString);
    m_ansLabel->setText(model.answerString);
    layoutSubviews();
}

int EventQATableViewCell::textHeight(const QString &text)
{
    return platform::TextMetrics::size(text, platform::Fonts::system(14), QSize(kEventTextWidth, INT_MAX / 4), true).height();
}

// The 20 is 5 above the question, 5 between the texts and 10 left under the answer. With text
// heights 34 and 17 the answer begins at 44 and ends at 61, in a row of 71.
int EventQATableViewCell::rowHeight(const QAModel &model)
{
    return textHeight(model.questString) + textHeight(model.answerString) + 20;
}

void EventQATableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = width();
    m_questIV->move(0, 5);
    // right() is x + width - 1, hence the + 1: a mark 20 wide gives x = 20. bottom() below needs
    // the same.
    const int x = m_questIV->geometry().right() + 1;
    m_questLabel->setGeometry(x, 5, w - x, textHeight(m_model.questString));
    m_ansIV->move(0, m_questLabel->geometry().bottom() + 1 + 5);
    m_ansLabel->setGeometry(x, m_ansIV->y(), w - x, textHeight(m_model.answerString));
}
