#pragma once

#include <QSize>
#include <QString>

class QWidget;

// The text inside a chat bubble: the body in the system font of 16 pixels, wrapped at 200
// points, sized to what it needs. Until the bubble markup engine draws faces and links,
// this is a plain label; the conversation asks only for this size and this view.
class ChatBubbleText {
public:
    static constexpr int kWidth = 200;
    static QSize sizeFor(const QString &body);
    static QWidget *make(const QString &body, QWidget *parent);
};
