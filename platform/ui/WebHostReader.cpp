/*
 * Collects bytes until whole frames are there and decodes each in turn, with m_at marking how far
 * the buffer has been read. A 9-byte frame arriving as 6 and 3 bytes yields its message on the
 * second feed.
 */
#include "platform/ui/WebHostReader.h"

#include <QtEndian>

namespace platform {

WebHostReader::State WebHostReader::feed(const QByteArray &bytes)
{
    if (m_state == State::Refused)
        return m_state;
    m_buffer.append(bytes);
    while (m_buffer.size() - m_at >= 4) {
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + m_at);
        // Tested before waiting for the payload, so an oversized length is never buffered for.
        if (length > WebHostMessage::kMaxPayload) {
            m_state = State::Refused;
            break;
        }
        if (m_buffer.size() - m_at - 4 < qsizetype(length))
            break;
        auto message = WebHostMessage::decode(m_buffer.mid(m_at + 4, length));
        if (!message) {
            m_state = State::Refused;
            break;
        }
        m_messages.append(std::move(*message));
        m_at += 4 + qsizetype(length);
    }
    if (m_state == State::Refused) {
        // Messages decoded before the refusal stay available to takeMessages().
        m_buffer.clear();
        m_at = 0;
    } else if (m_at > 0) {
        // What was read goes; a frame's bytes are not kept once it is a message.
        m_buffer.remove(0, m_at);
        m_at = 0;
    }
    return m_state;
}

QList<WebHostMessage> WebHostReader::takeMessages() { return std::exchange(m_messages, {}); }

} // namespace platform
