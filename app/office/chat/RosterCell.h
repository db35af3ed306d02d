#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;
namespace platform {
class ImageView;
}

// A row of the recent chats: the avatar with the unread mark over its top right corner, the
// partner's name, the latest message's preview and its time.
class RosterCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 70;
    static QString identifier() { return QStringLiteral("celllid"); }
    explicit RosterCell(const QString &reuseIdentifier = identifier(), QWidget *parent = nullptr);

    platform::ImageView *leftImageview() const { return m_leftImageview; }
    platform::ImageView *unreadView() const { return m_unreadView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *talkinglistLabel() const { return m_talkinglistLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }

protected:
    void layoutSubviews() override;

private:
    void uiconfig();

    platform::ImageView *m_leftImageview = nullptr;
    platform::ImageView *m_unreadView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_talkinglistLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
};
