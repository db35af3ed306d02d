#pragma once

#include <QList>
#include <QString>
#include <functional>

// Screenshot-run steps for the chat: the recent chats, the address book with its first
// group open, the room prompt, a conversation with the first contact where a text with a
// face and a picture (a bundle picture as the picker's choice) are sent, and the face panel.
// With no chat server the lists show their empty states and the conversation stays empty.
class ChatTourSteps {
public:
    ChatTourSteps() = delete;
    static QList<std::function<void()>> steps(const QString &prefix, std::function<void(const QString &name)> shoot);
};
