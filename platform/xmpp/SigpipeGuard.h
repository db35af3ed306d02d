#pragma once

#include <signal.h>

namespace platform {

// While one lives, a write on this thread to a connection the other end has closed fails
// with EPIPE instead of raising SIGPIPE (which ends the process unless someone told it to
// ignore the signal), whatever the process does with the signal elsewhere. For libraries
// that write to sockets without MSG_NOSIGNAL (libstrophe, and OpenSSL under it): the signal
// is blocked on this thread while they run, and one they raised is taken before it is
// unblocked. A SIGPIPE already pending before is left as it was.
class SigpipeGuard {
public:
    SigpipeGuard();
    ~SigpipeGuard();
    SigpipeGuard(const SigpipeGuard &) = delete;
    SigpipeGuard &operator=(const SigpipeGuard &) = delete;

private:
    sigset_t m_previous;
    bool m_blocked = false;
    bool m_wasPending = false;
};

} // namespace platform
