#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QObject;

namespace platform {

// A thread of its own on which the chat stream runs the library's calls that may wait on the
// server (the TLS handshake loops inside one of them until the server has answered), so that
// the interface thread goes on with its event loop meanwhile. One call at a time: the caller
// lends the library for the call and touches nothing the call uses until it has been told the
// call returned. The thread sleeps while it has nothing to run; it is made at the first call.
//
// Calls on every such thread of the process run one at a time: the library keeps some state
// for the whole process (its SHA-1 works in one static buffer, which the password exchange of
// two connections being opened at once would share and spoil), so two connections never
// negotiate in the library at the same moment. The interface thread runs the library only for
// connections already logged in, which use none of that.
//
//   thread.run([ctx] { xmpp_run_once(ctx, 0); }, this, [this] { onReturned(); });
class XmppLibraryThread {
public:
    XmppLibraryThread() = default;
    // Waits for the call under way, if any, and ends the thread.
    ~XmppLibraryThread();
    XmppLibraryThread(const XmppLibraryThread &) = delete;
    XmppLibraryThread &operator=(const XmppLibraryThread &) = delete;

    // Runs call on the thread; returned then runs on receiver's thread, through its event loop
    // (receiver must outlive the call: wait for the return before deleting it). A call given
    // before the last one returned waits for it.
    void run(std::function<void()> call, QObject *receiver, std::function<void()> returned);
    // Blocks until the call under way, if any, has returned (its returned function may still
    // be waiting in the receiver's event loop). A call still waiting for another thread's call
    // to end is dropped rather than waited for: its returned function is not run.
    void waitUntilReturned();

private:
    void serve();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_call;
    std::function<void()> m_returned;
    QObject *m_receiver = nullptr;
    bool m_busy = false;
    bool m_stop = false;
    // Set by waitUntilReturned: the call not yet started is not to start.
    bool m_dropWaiting = false;
    std::thread m_thread;
};

} // namespace platform
