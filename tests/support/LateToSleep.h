#pragma once

#include <QByteArray>

namespace testsupport {

// Makes the threads of one name late to fall asleep, as a busy machine may: each wait on a
// QWaitCondition they begin is entered `delayUs` after the thread decided to wait, so a
// wake-up given in between is lost unless the code takes the sleeper's lock to wake it. While
// one is alive; one at a time. The test program must export the wait function it stands in
// for (tests/CMakeLists.txt does so for the media tests), or it has no effect: active() says.
class LateToSleep {
public:
    LateToSleep(const QByteArray &threadName, int delayUs);
    ~LateToSleep();
    LateToSleep(const LateToSleep &) = delete;
    LateToSleep &operator=(const LateToSleep &) = delete;

    // Whether the waits of this process pass through here at all.
    static bool active();
};

} // namespace testsupport
