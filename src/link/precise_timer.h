#pragma once

#include <QTimer>

#include "link/interval_timer.h"

namespace velmora {

// The interval timer over a precise QTimer: a coarse timer may fire up to 5% early, and a
// pause must never be shorter than asked for.
class PreciseTimer final : public IntervalTimer {
    Q_OBJECT

public:
    explicit PreciseTimer(QObject* parent = nullptr);

    void Interval(int ms) override;
    int Interval() const override { return m_intervalMs; }
    void Enabled(bool enabled) override;
    bool Enabled() const override { return m_enabled; }

private:
    void Restart();

    QTimer m_timer;
    int m_intervalMs = 0;
    bool m_enabled = false;
};

}  // namespace velmora
