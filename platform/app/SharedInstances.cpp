#include "platform/app/SharedInstances.h"

#include <QtGlobal>
#include <cstdlib>
#include <cxxabi.h>
#include <atomic>
#include <mutex>
#include <vector>

namespace platform {

namespace {
struct Entry {
    const void *holder;
    std::function<void()> drop;
};

struct Registry {
    std::mutex mutex;
    std::vector<Entry> instances; // in order of creation
    std::atomic<int> resetting{0};
};

// Never destroyed: holders that are statics themselves take their entry out at static
// destruction, in whatever order that runs.
Registry &registry()
{
    static auto *r = new Registry;
    return *r;
}
} // namespace

void SharedInstances::entered(const void *holder, std::function<void()> drop)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.instances.push_back({holder, std::move(drop)});
}

void SharedInstances::forget(const void *holder)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.instances, [holder](const Entry &e) { return e.holder == holder; });
}

bool SharedInstances::resetting() { return registry().resetting.load() > 0; }

void SharedInstances::refuseDuringReset(const char *typeName)
{
    if (!resetting())
        return;
    int status = 0;
    char *readable = abi::__cxa_demangle(typeName, nullptr, nullptr, &status);
    qFatal("shared instance %s made again while the shared instances are reset",
           status == 0 && readable ? readable : typeName);
    std::free(readable);
}

void SharedInstances::resetAll()
{
    Registry &r = registry();
    r.resetting.fetch_add(1);
    // The newest instance first; an instance's destructor runs outside the lock, so it
    // may reset another holder (which takes that entry out) or read an older instance.
    for (;;) {
        Entry last;
        {
            std::lock_guard lock(r.mutex);
            if (r.instances.empty())
                break;
            last = std::move(r.instances.back());
            r.instances.pop_back();
        }
        last.drop();
    }
    r.resetting.fetch_sub(1);
}

} // namespace platform
