#pragma once

#include <QHash>
#include <QSize>
#include <QString>
#include <QVariantMap>

class BubbleTextView;
class QWidget;

// The bubble texts of one conversation, made by the bubble markup engine (BubbleBuilder:
// faces as pictures, links found, the system font at 16, 200 points wide). Every body is
// shown whole, however long: its bubble grows with it, is laid out once when its row is
// made and draws only the lines on screen. Sizes are kept per body, so refreshing a
// conversation measures only the bodies it has not seen, and a bubble is made at its known
// size without measuring again.
class ChatBubbleText {
public:
    explicit ChatBubbleText(QVariantMap emojiDic = {}) : m_emojiDic(std::move(emojiDic)) {}

    QSize sizeFor(const QString &body);
    BubbleTextView *make(const QString &body, QWidget *parent);

private:
    QVariantMap m_emojiDic;
    QHash<QString, QSize> m_sizes;
};
