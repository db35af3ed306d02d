#pragma once

// SharedInstance<T>: the one way a single shared instance is made.
//
//   Cache &Cache::sharedCache()
//   {
//       static platform::SharedInstance<Cache> instance(
//           [] { return platform::SharedInstance<Cache>::adopt(new Cache()); });
//       return instance.get();
//   }
//
// Where other code needs the holder itself (a test's replacement, a destructor that must
// not make the instance), the class keeps it in a private static holder() and offers
// accessors such as Scheduler::setInstance() or NotificationCenter::defaultCenterIfMade().
//
// - get() creates the instance on first use, once, under a lock: callers on several
//   threads at the same time all receive the same object. The factory given to the
//   constructor makes it (`adopt(new T)` by default; a factory written inside the class's
//   own accessor may call a private constructor); it runs under the lock, so it must not
//   ask for the same instance again.
// - peek() returns the instance if there is one, never creating it (for code that only
//   wants to tidy up what exists).
// - replace(ptr) puts another object in its place, for a test (a fake clock, a prepared
//   store): it takes the place in the reset order of the instance it replaces, if there
//   was one. replace(nullptr) drops it, and the next get() makes a fresh one.
// - reset() destroys the instance, outside the lock. Every creation or replacement is
//   entered in SharedInstances, and SharedInstances::resetAll() resets them in reverse
//   order of creation: an instance goes before the ones that existed when it was made,
//   so its destructor may still use them. A creation asked for while resetAll() runs is a
//   fault (a destructor reaching for an instance already gone would silently make it
//   again) and stops the program with a message naming the type.
//
// The holder is meant to be a namespace-scope or function-local static; it outlives
// every reset. An instance still held at static destruction is destroyed then.

#include "platform/app/SharedInstances.h"

#include <functional>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>

namespace platform {

template <class T>
class SharedInstance {
public:
    using Factory = std::function<std::shared_ptr<T>()>;

    SharedInstance() : m_make([] { return adopt(new T); }) {}
    explicit SharedInstance(Factory make) : m_make(std::move(make)) {}
    ~SharedInstance() { SharedInstances::forget(this); }

    // Ownership of a new instance for a factory; deletes through std::default_delete<T>,
    // which a class with a private destructor names as its friend.
    static std::shared_ptr<T> adopt(T *instance)
    {
        return std::shared_ptr<T>(instance, std::default_delete<T>());
    }

    SharedInstance(const SharedInstance &) = delete;
    SharedInstance &operator=(const SharedInstance &) = delete;

    T &get()
    {
        std::lock_guard lock(m_mutex);
        if (!m_instance) {
            SharedInstances::refuseDuringReset(typeid(T).name());
            m_instance = m_make();
            enter();
        }
        return *m_instance;
    }

    T *peek() const
    {
        std::lock_guard lock(m_mutex);
        return m_instance.get();
    }

    void replace(std::shared_ptr<T> instance)
    {
        std::shared_ptr<T> old;
        {
            std::lock_guard lock(m_mutex);
            old = std::exchange(m_instance, std::move(instance));
            if (!m_instance)
                SharedInstances::forget(this);
            else if (!old)
                enter();
        }
    }

    void reset() { replace(nullptr); }

private:
    void enter()
    {
        SharedInstances::entered(this, [this] { dropForReset(); });
    }
    // Called by SharedInstances::resetAll, which has already taken the entry out.
    void dropForReset()
    {
        std::shared_ptr<T> old;
        {
            std::lock_guard lock(m_mutex);
            old = std::move(m_instance);
        }
    }

    Factory m_make;
    mutable std::mutex m_mutex;
    std::shared_ptr<T> m_instance;
};

} // namespace platform
