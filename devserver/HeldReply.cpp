#include "devserver/HeldReply.h"

#include "devserver/Connection.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>

#include <utility>

namespace devserver {

// The connection is only touched under the mutex, and it clears itself from the state
// under the same mutex before it is destroyed, so an answer from another thread either
// posts to a live connection or sees it gone. A posted call whose connection is deleted
// before it runs is dropped with the connection's other posted events; its report, still
// kept here, is then made by close() as the connection goes. Reports are made without the
// mutex, so the caller's report may take its own locks.
struct HeldReply::State {
    QMutex mutex;
    Connection *connection = nullptr;
    bool answered = false;
    Written written; // the accepted answer's, until the connection takes it
};

HeldReply::HeldReply(Connection *connection)
    : m_state(std::make_shared<State>())
{
    m_state->connection = connection;
}

bool HeldReply::answer(const Reply &reply, Written written) const
{
    if (!m_state)
        return false;
    QMutexLocker lock(&m_state->mutex);
    if (!m_state->connection || m_state->answered)
        return false;
    m_state->answered = true;
    m_state->written = std::move(written);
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
    Written unreported;
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->connection = nullptr;
        unreported = std::exchange(m_state->written, {});
    }
    if (unreported)
        unreported(false);
}

HeldReply::Written HeldReply::takeWritten() const
{
    if (!m_state)
        return {};
    QMutexLocker lock(&m_state->mutex);
    return std::exchange(m_state->written, {});
}

} // namespace devserver
