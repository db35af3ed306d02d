#pragma once

#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <QRect>

class QLabel;
class QPushButton;
namespace platform {
class CapInsetsImageView;
}

// A conversation row: the time label, the avatar, the sender's name and a container (tag
// 201) with the bubble picture (tag 202). The conversation fills the container with the
// message's text, picture or play button each time the row is drawn.
class ChatMessageCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr int kContainerTag = 201;
    static constexpr int kBubbleTag = 202;
    static QString identifier() { return QStringLiteral("cell"); }
    explicit ChatMessageCell(QWidget *parent = nullptr);

    QWidget *container() const { return m_container; }
    platform::CapInsetsImageView *bubble() const { return m_bubble; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QPushButton *avatar() const { return m_avatar; }
    QLabel *nameLabel() const { return m_nameLabel; }
    // The "not delivered" mark of an outgoing row the server refused: a red "!" over the
    // words "未送达", beside the bubble (given in the row's coordinates) and clear of it.
    // Hidden otherwise.
    QWidget *failedMark() const { return m_failedMark; }
    void showFailed(bool failed, const QRect &bubble);
    static constexpr int kFailedMarkHeight = 36;
    static constexpr int kFailedMarkGap = 2; // between the mark and the bubble
    static constexpr int kFailedSignSize = 18;
    static constexpr int kFailedWordsSize = 10;
    static constexpr int kFailedWordsLeast = 8;
    // Removes what the last drawing put into the container (all but the bubble).
    void clearContent();

private:
    QWidget *m_container;
    platform::CapInsetsImageView *m_bubble;
    QLabel *m_timeLabel;
    QPushButton *m_avatar;
    QLabel *m_nameLabel;
    QWidget *m_failedMark;
    QLabel *m_failedSign;
    QLabel *m_failedWords;
};
