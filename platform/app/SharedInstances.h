#pragma once

#include <functional>

namespace platform {

// The reset list of the shared instances, so a test can start the next case from a clean
// state without restarting the process, and the application can drop them at exit while
// the application object still exists.
//
// SharedInstance<T> (see SharedInstance.h) enters each instance here when it is made and
// takes it out when it is reset; resetAll() drops them in reverse order of creation, and
// while it runs a creation is refused.
class SharedInstances {
public:
    static void resetAll();
    // Whether resetAll() is running.
    static bool resetting();

    // For SharedInstance<T>.
    static void entered(const void *holder, std::function<void()> drop);
    static void forget(const void *holder);
    // Stops the program if resetAll() is running: the type named was about to be made again.
    static void refuseDuringReset(const char *typeName);
};

} // namespace platform
