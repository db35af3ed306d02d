#pragma once

#include <QString>

// One chat line as text and who said it; the conversation draws from the archive instead.
struct ChatItem {
    QString chatText;
    bool isSelf = false;
};
