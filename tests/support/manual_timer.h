#pragma once

#include "link/interval_timer.h"

namespace velmora::test {

// An interval timer that the test drives: it fires when the test says so, or, with auto
// fire on, as soon as the events already queued have been handled. Time-out paths of
// seconds then run in microseconds, and the order of events stays deterministic.
class ManualTimer final : public IntervalTimer {
    Q_OBJECT

public:
    explicit ManualTimer(QObject* parent = nullptr) : IntervalTimer(parent) {}

    void Interval(int ms) override;
    int Interval() const override { return m_intervalMs; }
    void Enabled(bool enabled) override;
    bool Enabled() const override { return m_enabled; }

    bool Running() const { return m_enabled && m_intervalMs > 0; }

    // Fires now, as if the interval had passed; does nothing while stopped.
    void Fire();

    // With auto fire, every start of the timer queues one firing behind the events
    // already queued (a silent phone, as far as the wait can tell). Turning it off drops
    // a firing still queued; turning it on while the timer runs queues one.
    void SetAutoFire(bool on);
    bool AutoFire() const { return m_autoFire; }

    // Milliseconds of time that the firings stood for, and how many there were.
    qint64 ElapsedMs() const { return m_elapsedMs; }
    int Firings() const { return m_firings; }

private:
    void Started();

    int m_intervalMs = 0;
    bool m_enabled = false;
    bool m_autoFire = false;
    quint64 m_generation = 0;
    qint64 m_elapsedMs = 0;
    int m_firings = 0;
};

}  // namespace velmora::test
