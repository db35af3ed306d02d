#include "platform/app/SharedInstances.h"

#include <mutex>
#include <vector>

namespace platform {

namespace {
std::mutex &registryMutex()
{
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>> &registry()
{
    static std::vector<std::function<void()>> r;
    return r;
}
} // namespace

void SharedInstances::registerReset(std::function<void()> reset)
{
    std::lock_guard lock(registryMutex());
    registry().push_back(std::move(reset));
}

void SharedInstances::resetAll()
{
    std::vector<std::function<void()>> resets;
    {
        std::lock_guard lock(registryMutex());
        resets = registry();
    }
    for (auto &reset : resets)
        reset();
}

} // namespace platform
