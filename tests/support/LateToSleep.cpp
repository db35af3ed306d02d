#include "support/LateToSleep.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

// No Qt threading header here: the function below takes the place of QWaitCondition's timed
// wait for the whole process (the program exports it, and an executable's symbols come first),
// so it is declared by its linker name alone.

// QDeadlineTimer's layout, passed by value in the same registers. Outside the unnamed
// namespace: the stand-in that takes it must be visible to the libraries.
struct LateToSleepDeadline {
    long long t1;
    unsigned t2;
    unsigned type;
};

namespace {

using Deadline = LateToSleepDeadline;
using WaitFunction = bool (*)(void *condition, void *mutex, Deadline deadline);

constexpr char kWaitSymbol[] = "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer";

std::atomic<int> g_delayUs{0};
char g_threadName[16] = {};

WaitFunction realWait()
{
    static const auto real = reinterpret_cast<WaitFunction>(dlvsym(RTLD_NEXT, kWaitSymbol, "Qt_6"));
    return real;
}

} // namespace

__attribute__((visibility("default"))) bool lateToSleepWait(void *condition, void *mutex, Deadline deadline) __asm__("_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
bool lateToSleepWait(void *condition, void *mutex, Deadline deadline)
{
    if (const int delay = g_delayUs.load(std::memory_order_acquire); delay > 0) {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        if (std::strncmp(name, g_threadName, sizeof name) == 0)
            usleep(useconds_t(delay));
    }
    return realWait()(condition, mutex, deadline);
}

namespace testsupport {

LateToSleep::LateToSleep(const QByteArray &threadName, int delayUs)
{
    std::strncpy(g_threadName, threadName.constData(), sizeof g_threadName - 1);
    g_delayUs.store(delayUs, std::memory_order_release);
}

LateToSleep::~LateToSleep() { g_delayUs.store(0, std::memory_order_release); }

bool LateToSleep::active()
{
    // What the libraries that call the wait find in the process's global scope.
    return dlsym(RTLD_DEFAULT, kWaitSymbol) == reinterpret_cast<void *>(&lateToSleepWait);
}

} // namespace testsupport
