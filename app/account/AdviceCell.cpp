/*
 * Creates the four labels of an advice row, empty and without geometry; contents wrap over several
 * lines, times do not.
 */
#include "account/AdviceCell.h"

#include <QLabel>

namespace {

QLabel *makeLabel(const QString &name, QWidget *parent, bool wrap)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

AdviceCell::AdviceCell(QWidget *parent) : platform::TableViewCell(identifier(), parent)
{
    m_contentLabel = makeLabel(QStringLiteral("contentLabel"), contentView(), true);
    m_timeLabel = makeLabel(QStringLiteral("timeLabel"), contentView(), false);
    m_rContentLabel = makeLabel(QStringLiteral("rContentLabel"), contentView(), true);
    m_rTimeLabel = makeLabel(QStringLiteral("rTimeLabel"), contentView(), false);
    // Formats are fixed because QLabel's default guesses from the text: contents are interpreted
    // as markup, times are shown literally.
    m_contentLabel->setTextFormat(Qt::RichText);
    m_rContentLabel->setTextFormat(Qt::RichText);
    m_timeLabel->setTextFormat(Qt::PlainText);
    m_rTimeLabel->setTextFormat(Qt::PlainText);
}
