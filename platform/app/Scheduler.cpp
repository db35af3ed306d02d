/*
 * Runs delayed and repeating callbacks, either on Qt timers or on a clock moved by hand, behind
 * one shared instance that can be swapped. Both schedulers keep their timers in a map by id, and
 * an id no longer in it counts as inactive. A one-shot leaves the map before its callback runs, so
 * the callback already sees its own id as finished.
 */
#include "platform/app/Scheduler.h"

#include "platform/app/SharedInstance.h"

#include <QDateTime>
#include <QTimer>
#include <mutex>

namespace platform {

namespace {
// The factory has to name RealScheduler: Scheduler is abstract, so the holder's default of making
// a new T would not compile.
SharedInstance<Scheduler> &holder()
{
    static SharedInstance<Scheduler> instance([] { return std::make_shared<RealScheduler>(); });
    return instance;
}
} // namespace

Scheduler &Scheduler::instance() { return holder().get(); }

Scheduler *Scheduler::instanceIfMade() { return holder().peek(); }

void Scheduler::setInstance(std::shared_ptr<Scheduler> scheduler) { holder().replace(std::move(scheduler)); }

RealScheduler::~RealScheduler()
{
    // A timer only deleted later could still fire before its deletion and call into this
    // scheduler after it is gone: stop it and cut its connection first.
    for (auto &[id, timer] : m_timers)
        if (timer) {
            timer->stop();
            timer->disconnect();
            timer->deleteLater();
        }
}

Scheduler::TimerId RealScheduler::start(int ms, bool repeat, QObject *context,
                                        std::function<void()> fn)
{
    const TimerId id = m_next++;
    // Has no parent: the timer lives until its own one-shot timeout, cancel() or the destructor
    // hands it to deleteLater().
    auto *timer = new QTimer();
    timer->setSingleShot(!repeat);
    timer->setInterval(qMax(0, ms));
    QPointer<QObject> guard(context);
    // The guard is null both for a context never given and for one since destroyed. Only the
    // second may suppress the callback, and this flag tells them apart.
    const bool hadContext = context != nullptr;
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, guard, hadContext, fn, repeat] {
        if (!repeat) {
            m_timers.erase(id);
            timer->deleteLater();
        }
        if (hadContext && !guard) {
            // A one-shot has already been taken out above; a repeating timer would go on firing
            // for nothing.
            if (repeat)
                cancel(id);
            return;
        }
        fn();
    });
    m_timers[id] = timer;
    timer->start();
    return id;
}

Scheduler::TimerId RealScheduler::after(int ms, QObject *context, std::function<void()> fn)
{
    return start(ms, false, context, std::move(fn));
}

Scheduler::TimerId RealScheduler::every(int ms, QObject *context, std::function<void()> fn)
{
    return start(ms, true, context, std::move(fn));
}

void RealScheduler::cancel(TimerId id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    if (it->second) {
        it->second->stop();
        // Deletion is deferred because a callback may cancel its own timer, which is then still
        // emitting timeout.
        it->second->deleteLater();
    }
    m_timers.erase(it);
}

bool RealScheduler::isActive(TimerId id) const
{
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second && it->second->isActive();
}

qint64 RealScheduler::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

ManualScheduler::ManualScheduler(qint64 startMs)
    : m_now(startMs)
{
}

Scheduler::TimerId ManualScheduler::after(int ms, QObject *context, std::function<void()> fn)
{
    const TimerId id = m_next++;
    // A delay of 0 is due at once but still waits for the next advance(), for which advance(0) is
    // enough.
    m_timers[id] = Timer{m_now + qMax(0, ms), 0, context, context != nullptr, std::move(fn)};
    return id;
}

Scheduler::TimerId ManualScheduler::every(int ms, QObject *context, std::function<void()> fn)
{
    const TimerId id = m_next++;
    // At least 1, since 0 marks a one-shot and a due time that never moved on would keep advance()
    // looping.
    const int interval = qMax(1, ms);
    m_timers[id] = Timer{m_now + interval, interval, context, context != nullptr, std::move(fn)};
    return id;
}

void ManualScheduler::cancel(TimerId id) { m_timers.erase(id); }

bool ManualScheduler::isActive(TimerId id) const { return m_timers.count(id) > 0; }

int ManualScheduler::pendingCount() const { return int(m_timers.size()); }

// From 1000 with a timer every 30 ms, advance(100) runs it at 1030, 1060 and 1090 and leaves the
// clock at 1100.
void ManualScheduler::advance(qint64 ms)
{
    const qint64 target = m_now + qMax<qint64>(0, ms);
    // The search starts afresh after each callback, which may have added or cancelled timers; a
    // new one due by the target still runs in this call.
    for (;;) {
        // The earliest due timer, ties broken by creation order.
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->second.due <= target && (next == m_timers.end() || it->second.due < next->second.due))
                next = it;
        if (next == m_timers.end())
            break;
        const TimerId id = next->first;
        // Copied, because the callback may cancel its own timer and so destroy the map entry that
        // holds the function.
        Timer timer = next->second;
        m_now = qMax(m_now, timer.due);
        // The next due time is set before the call, so a cancel() from inside the callback sticks.
        if (timer.interval > 0)
            next->second.due += timer.interval;
        else
            m_timers.erase(next);
        if (timer.hadContext && !timer.context) {
            m_timers.erase(id);
            continue;
        }
        timer.fn();
    }
    m_now = target;
}

} // namespace platform
