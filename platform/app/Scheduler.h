#pragma once

#include <QObject>
#include <QPointer>
#include <QtGlobal>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace platform {

// Delays, repeating timers, animation durations and the wall clock, in one place so tests
// can replace them with a clock they advance by hand. Callbacks run on the main thread and
// are skipped once their context object is gone.
class Scheduler {
public:
    using TimerId = quint64;
    virtual ~Scheduler() = default;

    static Scheduler &instance();
    // The scheduler if it exists, without making it: for destructors cancelling their
    // timers, which may run while the shared instances are reset and it is already gone
    // (its timers with it).
    static Scheduler *instanceIfMade();
    // Tests install a ManualScheduler; nullptr restores the real one.
    static void setInstance(std::shared_ptr<Scheduler> scheduler);

    virtual TimerId after(int ms, QObject *context, std::function<void()> fn) = 0;
    virtual TimerId every(int ms, QObject *context, std::function<void()> fn) = 0;
    virtual void cancel(TimerId id) = 0;
    virtual bool isActive(TimerId id) const = 0;
    // Milliseconds since 1970.
    virtual qint64 nowMs() const = 0;
    // The duration an animation of ms should take (0 makes animations instant).
    virtual int animationDuration(int ms) const = 0;
};

class RealScheduler : public Scheduler {
public:
    ~RealScheduler() override;
    TimerId after(int ms, QObject *context, std::function<void()> fn) override;
    TimerId every(int ms, QObject *context, std::function<void()> fn) override;
    void cancel(TimerId id) override;
    bool isActive(TimerId id) const override;
    qint64 nowMs() const override;
    int animationDuration(int ms) const override { return ms; }

private:
    TimerId start(int ms, bool repeat, QObject *context, std::function<void()> fn);
    std::map<TimerId, QPointer<QTimer>> m_timers;
    TimerId m_next = 1;
};

// A scheduler whose time moves only when advance() is called. Animations are instant.
class ManualScheduler : public Scheduler {
public:
    explicit ManualScheduler(qint64 startMs = 1'700'000'000'000);
    TimerId after(int ms, QObject *context, std::function<void()> fn) override;
    TimerId every(int ms, QObject *context, std::function<void()> fn) override;
    void cancel(TimerId id) override;
    bool isActive(TimerId id) const override;
    qint64 nowMs() const override { return m_now; }
    int animationDuration(int) const override { return 0; }

    // Moves the clock forward, running every timer that falls due, in time order.
    void advance(qint64 ms);
    int pendingCount() const;

private:
    struct Timer {
        qint64 due;
        int interval; // 0 for one-shot
        QPointer<QObject> context;
        bool hadContext;
        std::function<void()> fn;
    };
    std::map<TimerId, Timer> m_timers;
    TimerId m_next = 1;
    qint64 m_now;
};

} // namespace platform
