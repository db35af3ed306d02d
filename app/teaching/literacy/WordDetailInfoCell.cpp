/*
 * Draws one text card and computes the size a card needs without creating a cell. The font size 14
 * is used both for drawing and for measuring, so the two must change together.
 */
#include "teaching/literacy/WordDetailInfoCell.h"

#include "platform/app/Application.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/TextMetrics.h"

#include <QLabel>

namespace {

int wordScreenWidth()
{
    return platform::Application::sharedApplication().screenSize().width();
}

} // namespace

WordDetailInfoCell::WordDetailInfoCell(QWidget *parent) : platform::CollectionViewCell(parent)
{
    setObjectName(QStringLiteral("WordDetailInfoCell"));
    setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps border and background off the child label; it matches only while the
    // object name stays the same.
    setStyleSheet(QStringLiteral("#WordDetailInfoCell{background:white;border:1px solid rgb(201,204,206);}"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setFont(platform::Fonts::system(14));
}

void WordDetailInfoCell::configData(const QString &text) { m_label->setText(text); }

void WordDetailInfoCell::resizeEvent(QResizeEvent *event)
{
    platform::CollectionViewCell::resizeEvent(event);
    m_label->setGeometry(7, 10, width() - 14, height() - 20);
}

QSize WordDetailInfoCell::cellSize(const QString &text)
{
    const int width = wordScreenWidth() - 14 - 16;
    const QSize measured =
        platform::TextMetrics::size(text, platform::Fonts::system(14), QSize(width, QWIDGETSIZE_MAX), true);
    // Of the 50, the label's margins above and below take 20. A text measured 40 high gives a card
    // 90 high with a label of 70.
    return {wordScreenWidth() - 20, measured.height() + 50};
}
