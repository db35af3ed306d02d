#include "platform/xmpp/XmppLibraryThread.h"

#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <pthread.h>

namespace platform {

namespace {

// Held by whichever library thread runs a call.
std::timed_mutex &oneCallAtATime()
{
    static std::timed_mutex mutex;
    return mutex;
}

} // namespace

XmppLibraryThread::~XmppLibraryThread()
{
    {
        std::unique_lock lock(m_mutex);
        m_dropWaiting = true;
        m_changed.wait(lock, [this] { return !m_busy; });
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void XmppLibraryThread::run(std::function<void()> call, QObject *receiver, std::function<void()> returned)
{
    {
        std::unique_lock lock(m_mutex);
        // The last call's answer is posted just before it counts as returned.
        m_changed.wait(lock, [this] { return !m_busy; });
        m_call = std::move(call);
        m_returned = std::move(returned);
        m_receiver = receiver;
        m_busy = true;
        m_dropWaiting = false;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { serve(); });
    }
    m_changed.notify_all();
}

void XmppLibraryThread::waitUntilReturned()
{
    std::unique_lock lock(m_mutex);
    m_dropWaiting = true;
    m_changed.wait(lock, [this] { return !m_busy; });
}

void XmppLibraryThread::serve()
{
    pthread_setname_np(pthread_self(), "chat-library");
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_busy || m_stop; });
        if (!m_busy)
            return;
        std::function<void()> call = std::move(m_call);
        std::function<void()> returned = std::move(m_returned);
        QObject *receiver = m_receiver;
        lock.unlock();
        // Another thread's call may wait on a stalled server for seconds; whoever takes this
        // call back meanwhile is not kept waiting for it.
        std::unique_lock<std::timed_mutex> turn(oneCallAtATime(), std::defer_lock);
        bool dropped = false;
        while (!turn.try_lock_for(std::chrono::milliseconds(20))) {
            const std::lock_guard check(m_mutex);
            if (m_dropWaiting) {
                dropped = true;
                break;
            }
        }
        if (dropped) {
            lock.lock();
            m_busy = false;
            m_changed.notify_all();
            continue;
        }
        call();
        turn.unlock();
        // Posted before the call counts as returned: whoever waits for the return and then
        // lends the library again finds this answer already queued behind it, never after.
        // The receiver outlives the call: its owner waits for the return before it goes.
        if (receiver && returned)
            QMetaObject::invokeMethod(receiver, std::move(returned), Qt::QueuedConnection);
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

} // namespace platform
