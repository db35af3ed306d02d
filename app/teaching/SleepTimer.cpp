/*
 * Counts seconds on a scheduler tick and pauses the shared player at the end, deleting itself if
 * it was released meanwhile.
 */
#include "teaching/SleepTimer.h"

#include "teaching/AudioViewController.h"

SleepTimer::~SleepTimer()
{
    if (m_timer)
        platform::Scheduler::instance().cancel(m_timer);
}

void SleepTimer::start(double seconds)
{
    m_seconds = seconds;
    m_timeClock = 0;
    if (!m_timer)
        m_timer = platform::Scheduler::instance().every(1000, this, [this] { clock(); });
    // Needs m_timer set, or clock() returns. For 3 seconds this call counts 1, the next ticks 2
    // and 3, and the third tick pauses.
    clock();
}

void SleepTimer::cancel()
{
    m_timeClock = 0;
    if (m_timer)
        platform::Scheduler::instance().cancel(m_timer);
    m_timer = 0;
    if (m_released)
        deleteLater();
}

void SleepTimer::release()
{
    m_released = true;
    if (!isCounting())
        deleteLater();
}

void SleepTimer::clock()
{
    if (!m_timer)
        return;
    if (m_seconds <= m_timeClock) {
        // Whatever the shared player holds at this moment is paused.
        AudioViewController::shareAudioViewPlayer()->pause();
        cancel();
        return;
    }
    m_timeClock += 1;
}
