#pragma once

#include <functional>

namespace platform {

// Every single shared instance registers how to drop itself, so a test can start the
// next case from a clean state without restarting the process.
class SharedInstances {
public:
    static void registerReset(std::function<void()> reset);
    static void resetAll();
};

} // namespace platform
