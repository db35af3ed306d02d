/*
 * Covers its frame with a dim layer and centres a picture button on it. setCanDraw keeps a number
 * and picks the picture from it; until it is called the button has no picture. Positions are
 * worked out once, from the frame given to the constructor.
 */
#include "learning/TopicView.h"

#include "platform/ui/Images.h"
#include "platform/ui/ViewTag.h"

#include <QPushButton>

TopicView::TopicView(const QRect &frame, QWidget *parent)
    : QWidget(parent), m_backView(new QWidget(this)), m_picButton(new QPushButton(m_backView))
{
    setObjectName(QStringLiteral("topicView"));
    setGeometry(frame);
    m_backView->setGeometry(rect());
    // The dim layer alone, not the views standing on it.
    m_backView->setObjectName(QStringLiteral("topicBackView"));
    m_backView->setStyleSheet(QStringLiteral("QWidget#topicBackView { background: rgba(0, 0, 0, 120); }"));
    m_picButton->setObjectName(QStringLiteral("picButton"));
    m_picButton->setFlat(true);
    m_picButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    const QSize picture(240, 240);
    // In a 320 x 568 frame the button's corner lands at (40, 164).
    m_picButton->setGeometry((width() - picture.width()) / 2, (height() - picture.height()) / 2, picture.width(),
                             picture.height());
    m_picButton->setIconSize(picture);
    connect(m_picButton, &QPushButton::clicked, this, &TopicView::clickButton);
}

void TopicView::setCanDraw(int canDraw)
{
    m_canDraw = canDraw;
    // Any value but 2, including 0, gives the success picture.
    m_pictureName = canDraw == 2 ? QStringLiteral("闯关失败.png") : QStringLiteral("闯关成功.png");
    m_picButton->setIcon(platform::Images::named(m_pictureName));
}

void TopicView::clickButton()
{
    // The delegate receives only the button, so the tag must be set before the call.
    platform::ViewTag::setTag(m_picButton, m_canDraw);
    if (m_delegate)
        m_delegate->clickTopicViewWithButton(m_picButton);
}
