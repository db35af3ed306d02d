/*
 * Blocks SIGPIPE for the calling thread in the constructor and puts the old signal mask back in
 * the destructor. The pending state noted at the start tells the destructor whether a waiting
 * SIGPIPE is its own to remove.
 */
#include "platform/xmpp/SigpipeGuard.h"

#include <cerrno>
#include <ctime>
#include <pthread.h>

namespace platform {

namespace {

bool sigpipePending()
{
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

} // namespace

SigpipeGuard::SigpipeGuard()
{
    m_wasPending = sigpipePending();
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGPIPE);
    m_blocked = pthread_sigmask(SIG_BLOCK, &block, &m_previous) == 0;
}

SigpipeGuard::~SigpipeGuard()
{
    if (!m_blocked)
        return;
    if (!m_wasPending && sigpipePending()) {
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, SIGPIPE);
        const timespec now{0, 0};
        // A zero timeout makes this a poll; only an interrupted call is repeated.
        while (sigtimedwait(&only, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

} // namespace platform
