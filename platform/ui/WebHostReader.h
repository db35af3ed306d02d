#pragma once

#include "platform/ui/WebHostMessage.h"

#include <QByteArray>
#include <QList>

namespace platform {

// Cuts what arrives over the web host's connection into messages (WebHostMessage: a 32-bit
// length, then the payload). Bytes may come in reads of any size. The first length over the
// limit, or payload that is not one whole message, refuses the connection for good: the
// other side is not speaking this protocol, and nothing after it can be trusted.
class WebHostReader {
public:
    enum class State { Incomplete, Refused };

    // Takes the bytes of one read; the whole messages they finish wait in takeMessages().
    State feed(const QByteArray &bytes);
    QList<WebHostMessage> takeMessages();
    State state() const { return m_state; }

private:
    QByteArray m_buffer;
    qsizetype m_at = 0;
    QList<WebHostMessage> m_messages;
    State m_state = State::Incomplete;
};

} // namespace platform
