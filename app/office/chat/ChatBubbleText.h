#pragma once

#include <QHash>
#include <QSize>
#include <QString>
#include <QVariantMap>

class BubbleTextView;
class QWidget;

// The bubble texts of one conversation, made by the bubble markup engine (BubbleBuilder:
// faces as pictures, links found, the system font at 16, 200 points wide). Sizes are kept
// per body, so refreshing a conversation lays out only the bodies it has not seen; a body
// of many thousand characters shows its start and how long it is, so one row never
// outgrows every screen.
class ChatBubbleText {
public:
    static constexpr int kShownCharacters = 4000;

    explicit ChatBubbleText(QVariantMap emojiDic = {}) : m_emojiDic(std::move(emojiDic)) {}

    QSize sizeFor(const QString &body);
    BubbleTextView *make(const QString &body, QWidget *parent);
    // What a bubble shows of a body.
    static QString shown(const QString &body);

private:
    QVariantMap m_emojiDic;
    QHash<QString, QSize> m_sizes;
};
