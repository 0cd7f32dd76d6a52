/*
 * Runs a QTimer while it is enabled and its interval is above zero; a setter call that leaves it
 * running starts the wait anew, even with an unchanged value.
 */
#include "link/precise_timer.h"

namespace velmora {

PreciseTimer::PreciseTimer(QObject* parent) : IntervalTimer(parent) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &IntervalTimer::Timer);
}

void PreciseTimer::Interval(int ms) {
    m_intervalMs = ms;
    Restart();
}

void PreciseTimer::Enabled(bool enabled) {
    m_enabled = enabled;
    Restart();
}

void PreciseTimer::Restart() {
    if (m_enabled && m_intervalMs > 0) {
        m_timer.start(m_intervalMs);
    } else {
        m_timer.stop();
    }
}

}  // namespace velmora
