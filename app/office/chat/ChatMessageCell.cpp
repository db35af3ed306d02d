#include "office/chat/ChatMessageCell.h"

#include "platform/ui/CapInsetsImageView.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewTag.h"

#include <QPushButton>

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
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setFont(platform::Fonts::system(11));
    m_container->raise();
}

void ChatMessageCell::clearContent()
{
    const auto children = m_container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child != m_bubble)
            delete child;
    }
}
