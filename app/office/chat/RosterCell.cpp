/*
 * Builds a row from fixed frames once, in the constructor; whoever fills the row sets its texts
 * and mark through the accessors. Only the time label moves later, when layoutSubviews knows the
 * row's width.
 */
#include "office/chat/RosterCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"

RosterCell::RosterCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    uiconfig();
}

void RosterCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // 115 points from the right edge, as wide as the table made the row.
    const int w = contentView()->width() > 0 ? contentView()->width() : width();
    // In a row 375 wide the label starts at 260 and, being 100 wide, ends 15 short of the right
    // edge.
    m_timeLabel->move(w - 115, 10);
}

void RosterCell::uiconfig()
{
    auto label = [this](const char *name, QRect frame, int pixels) {
        auto *l = new platform::Label(contentView());
        l->setObjectName(QLatin1String(name));
        // Without this, QLabel would guess the format and could render markup in a name or
        // message.
        l->setTextFormat(Qt::PlainText);
        l->setFont(platform::Fonts::system(pixels));
        l->setGeometry(frame);
        return l;
    };
    m_leftImageview = new platform::ImageView(contentView());
    m_leftImageview->setObjectName(QStringLiteral("leftImageview"));
    m_leftImageview->setScaledContents(true);
    m_leftImageview->setImage(platform::Images::named(QStringLiteral("boy.png")));
    m_leftImageview->setGeometry(10, 10, 40, 40);
    // Created after the avatar, so it is stacked above it; its right edge, 35 + 15, meets the
    // avatar's at 50.
    m_unreadView = new platform::ImageView(contentView());
    m_unreadView->setObjectName(QStringLiteral("unreadView"));
    m_unreadView->setScaledContents(true);
    m_unreadView->setImage(platform::Images::named(QStringLiteral("recent_unread_bg.9.png")));
    m_unreadView->setGeometry(35, 8, 15, 15);
    m_nameLabel = label("nameLabel", QRect(55, 10, 180, 20), 10);
    m_talkinglistLabel = label("talkinglistLabel", QRect(55, 30, 200, 30), 14);
    m_timeLabel = label("timeLabel", QRect(320 - 115, 10, 100, 20), 10);
}
