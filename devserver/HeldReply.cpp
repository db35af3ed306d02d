#include "devserver/HeldReply.h"

#include "devserver/Connection.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>

namespace devserver {

// The connection is only touched under the mutex, and it clears itself from the state
// under the same mutex before it is destroyed, so an answer from another thread either
// posts to a live connection or sees it gone. A posted call whose connection is deleted
// before it runs is dropped with the connection's other posted events.
struct HeldReply::State {
    QMutex mutex;
    Connection *connection = nullptr;
    bool answered = false;
};

HeldReply::HeldReply(Connection *connection)
    : m_state(std::make_shared<State>())
{
    m_state->connection = connection;
}

bool HeldReply::answer(const Reply &reply) const
{
    if (!m_state)
        return false;
    QMutexLocker lock(&m_state->mutex);
    if (!m_state->connection || m_state->answered)
        return false;
    m_state->answered = true;
    Connection *connection = m_state->connection;
    QMetaObject::invokeMethod(
        connection, [connection, reply] { connection->answerHeld(reply); }, Qt::QueuedConnection);
    return true;
}

bool HeldReply::isOpen() const
{
    if (!m_state)
        return false;
    QMutexLocker lock(&m_state->mutex);
    return m_state->connection && !m_state->answered;
}

void HeldReply::close() const
{
    if (!m_state)
        return;
    QMutexLocker lock(&m_state->mutex);
    m_state->connection = nullptr;
}

} // namespace devserver
