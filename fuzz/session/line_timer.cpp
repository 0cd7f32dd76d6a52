/*
 * Passes on a hand-driven timer's signal and queues its firing on each change from stopped to
 * running, using a generation count to tell stale firings apart.
 */
#include "fuzz/session/line_timer.h"

#include <QMetaObject>
#include <utility>

namespace velmora::fuzz {

LineTimer::LineTimer() {
    connect(&m_inner, &velmora::IntervalTimer::Timer, this, &velmora::IntervalTimer::Timer);
}

void LineTimer::Interval(int ms) {
    const bool was = m_inner.Running();
    m_inner.Interval(ms);
    Changed(was);
}

void LineTimer::Enabled(bool enabled) {
    const bool was = m_inner.Running();
    m_inner.Enabled(enabled);
    Changed(was);
}

void LineTimer::Changed(bool wasRunning) {
    ++m_generation;
    if (wasRunning || !m_inner.Running()) {
        return;
    }
    if (onStart) {
        onStart();
    }
    const quint64 generation = m_generation;
    Queue([this, generation] {
        Queue([this, generation] {
            // Any setter call since has raised the count: a firing queued at 4 does nothing once
            // it is 5.
            if (generation == m_generation) {
                m_inner.Fire();
            }
        });
    });
}

void LineTimer::Queue(std::function<void()> work) {
    // With this as context, Qt discards calls still pending when the timer is destroyed, so the
    // captured pointer stays valid.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

}  // namespace velmora::fuzz
