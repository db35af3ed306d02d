#pragma once

#include "platform/app/Scheduler.h"

#include <QObject>
#include <QPointer>

// The sleep timer of the paid item list: a one-second tick that pauses the shared player
// once its length has passed. It belongs to no screen, so leaving the list does not stop
// the count: released by its screen, an idle timer goes at once and a counting one once it
// has paused the player or been cancelled.
class SleepTimer : public QObject {
    Q_OBJECT
public:
    SleepTimer() = default;
    ~SleepTimer() override;

    double seconds() const { return m_seconds; }
    double timeClock() const { return m_timeClock; }
    bool isCounting() const { return m_timer != 0; }

    // (Re)starts the count at 0 for the given length: a running tick is kept, else a new one
    // is scheduled, and it ticks once at once.
    void start(double seconds);
    // Stops the count without pausing anything.
    void cancel();
    // Its screen goes.
    void release();

private:
    void clock();

    double m_seconds = 0;
    double m_timeClock = 0;
    platform::Scheduler::TimerId m_timer = 0;
    bool m_released = false;
};
