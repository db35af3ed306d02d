#pragma once

#include <QList>
#include <QString>
#include <functional>

// Screenshot-run steps for the chat bubbles: present the bubble demo, shoot its first
// messages with the face keyboard, scroll to the long message and shoot again, then close
// it. Each step runs after the previous one has settled.
class BubbleTourSteps {
public:
    BubbleTourSteps() = delete;
    static QList<std::function<void()>> steps(const QString &prefix, std::function<void(const QString &name)> shoot);
};
