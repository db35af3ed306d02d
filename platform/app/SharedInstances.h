#pragma once

#include <functional>

namespace platform {

// The reset list of the shared instances, so a test can start the next case from a clean
// state without restarting the process (and the application can drop them at exit while
// the application object still exists).
//
// SharedInstance<T> enters each instance here when it is made and takes it out when it is
// reset; resetAll() drops the instances in reverse order of creation, and while it runs a
// creation is refused (see SharedInstance.h). State that is not an instance (a flag, a
// test's measure function) registers a reset of its own with registerReset(); those run
// after the instances are gone, latest registered first.
class SharedInstances {
public:
    static void registerReset(std::function<void()> reset);
    static void resetAll();
    static bool resetting();

    // For SharedInstance<T>.
    static void entered(const void *holder, std::function<void()> drop);
    static void forget(const void *holder);
    // Stops the program if resetAll() is running: the type named was about to be made again.
    static void refuseDuringReset(const char *typeName);
};

} // namespace platform
