/*
 * Gives each start, stop and firing a new generation number, so that a queued automatic firing
 * takes effect only if the timer has not been touched since it was queued.
 */
#include "support/manual_timer.h"

namespace velmora::test {

void ManualTimer::Interval(int ms) {
    m_intervalMs = ms;
    Started();
}

void ManualTimer::Enabled(bool enabled) {
    m_enabled = enabled;
    Started();
}

void ManualTimer::SetAutoFire(bool on) {
    m_autoFire = on;
    Started();
}

void ManualTimer::Fire() {
    if (!Running()) {
        return;
    }
    // Outdates a firing still in the queue, so a firing by hand is not followed by a stale one.
    ++m_generation;
    m_elapsedMs += m_intervalMs;
    ++m_firings;
    emit Timer();
    // A timer left running fires again after another interval.
    if (Running() && m_autoFire) {
        Started();
    }
}

void ManualTimer::Started() {
    ++m_generation;
    if (!Running() || !m_autoFire) {
        return;
    }
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_generation) {
                Fire();
            }
        },
        Qt::QueuedConnection);
}

}  // namespace velmora::test
