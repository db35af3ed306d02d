/*
 * Builds the fixed parts of a reusable row once, in the constructor, and leaves most of their
 * places and contents to the caller. The bubble picture stays in the container for the cell's
 * life; whatever else is put there belongs to one drawing, and clearContent must remove it before
 * the row is filled again. The failed mark sits outside the container, so clearContent does not
 * touch it: showFailed has to be called on each drawing to place or hide it.
 */
#include "office/chat/ChatMessageCell.h"

#include "platform/ui/CapInsetsImageView.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewTag.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

ChatMessageCell::ChatMessageCell(QWidget *parent) : TableViewCell(identifier(), parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    m_container = new QWidget(contentView());
    m_container->setObjectName(QStringLiteral("bubbleContainer"));
    platform::ViewTag::setTag(m_container, kContainerTag);
    m_bubble = new platform::CapInsetsImageView(m_container);
    m_bubble->setObjectName(QStringLiteral("bubbleImage"));
    platform::ViewTag::setTag(m_bubble, kBubbleTag);

    m_timeLabel = new platform::Label(contentView());
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_timeLabel->setAlignment(Qt::AlignCenter);
    m_timeLabel->setFont(platform::Fonts::system(11));
    m_timeLabel->setStyleSheet(QStringLiteral("color:white;background-color:rgba(0,0,0,51);border-radius:7px;"));

    m_avatar = new QPushButton(contentView());
    m_avatar->setObjectName(QStringLiteral("avatar"));
    m_avatar->setFlat(true);
    m_avatar->setFocusPolicy(Qt::NoFocus);

    m_nameLabel = new platform::Label(contentView());
    m_nameLabel->setObjectName(QStringLiteral("senderName"));
    // With Qt's automatic format, a name that looks like markup would be rendered as rich text.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setFont(platform::Fonts::system(11));
    // Later siblings stack above earlier ones: without this the time label, avatar and name would
    // cover the container wherever they overlap it.
    m_container->raise();

    m_failedMark = new QWidget(contentView());
    m_failedMark->setObjectName(QStringLiteral("failedMark"));
    auto *sign = new platform::Label(m_failedMark);
    sign->setObjectName(QStringLiteral("failedSign"));
    sign->setText(QStringLiteral("!"));
    sign->setAlignment(Qt::AlignCenter);
    QFont bold = platform::Fonts::system(13);
    bold.setBold(true);
    sign->setFont(bold);
    sign->setStyleSheet(QStringLiteral("color:white;background-color:rgb(243,42,62);border-radius:9px;"));
    auto *words = new platform::Label(m_failedMark);
    words->setObjectName(QStringLiteral("failedText"));
    words->setText(QStringLiteral("未送达"));
    words->setAlignment(Qt::AlignCenter);
    words->setStyleSheet(QStringLiteral("color:rgb(243,42,62);"));
    m_failedSign = sign;
    m_failedWords = words;
    m_failedMark->hide();
}

void ChatMessageCell::showFailed(bool failed, const QRect &bubble)
{
    m_failedMark->setVisible(failed);
    if (!failed)
        return;
    // Left of the bubble, level with its middle, as wide as its words and clear of the
    // bubble: the widest bubble leaves only the row's margin, where the words take a smaller
    // size to stand whole.
    const int room = bubble.left() - kFailedMarkGap;
    // Tries 10, then 9, then 8, and stops at 8 whether or not the words fit.
    int size = kFailedWordsSize;
    QFont font = platform::Fonts::system(size);
    while (size > kFailedWordsLeast && QFontMetrics(font).horizontalAdvance(m_failedWords->text()) > room) {
        --size;
        font = platform::Fonts::system(size);
    }
    m_failedWords->setFont(font);
    // At least as wide as the sign, so the offset that centres the sign below cannot go negative.
    const int width = std::max(kFailedSignSize, QFontMetrics(font).horizontalAdvance(m_failedWords->text()));
    // With the bubble's left edge at 100 and words 30 wide, room is 98 and the mark starts at 68,
    // ending 2 short of the bubble. Words wider than the room start at 0, so they are not cut off
    // at the row's left edge.
    m_failedMark->setGeometry(std::max(0, room - width), bubble.center().y() - kFailedMarkHeight / 2, width,
                              kFailedMarkHeight);
    m_failedSign->setGeometry((width - kFailedSignSize) / 2, 0, kFailedSignSize, kFailedSignSize);
    // Of the mark's 36 points the sign takes 18 and the gap 2, which leaves 16 for the words.
    m_failedWords->setGeometry(0, kFailedSignSize + 2, width, kFailedMarkHeight - kFailedSignSize - 2);
    m_failedMark->raise();
}

void ChatMessageCell::clearContent()
{
    // Direct children only: deleting a child deletes its own children too, so a recursive list
    // would hold pointers already freed.
    const auto children = m_container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        // The bubble is made only in the constructor and m_bubble keeps pointing at it, so it has
        // to survive.
        if (child != m_bubble)
            delete child;
    }
}
