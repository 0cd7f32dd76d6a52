#pragma once

#include <QtGlobal>
#include <functional>

#include "link/interval_timer.h"
#include "support/manual_timer.h"

namespace velmora::fuzz {

// The interval timer of the run: the hand-driven timer, fired as soon as the wait has
// had one full pass of its event loop with nothing ending it, which is all a silent phone
// looks like to the wait. The firing goes round the event queue twice: a reply already on
// the line is handled in the first pass, and the wait it ends returns before the second.
// (A firing queued once, at the start, would be handled in the same pass as the reply and
// turn every reply into a late one.) Each start of the timer also lets the far end put its
// next bytes on the line: a second reply after a busy one, or the rest of a late reply.
class LineTimer final : public velmora::IntervalTimer {
public:
    LineTimer();

    void Interval(int ms) override;
    int Interval() const override { return m_inner.Interval(); }
    void Enabled(bool enabled) override;
    bool Enabled() const override { return m_inner.Enabled(); }

    // The time the firings so far stood for.
    qint64 ElapsedMs() const { return m_inner.ElapsedMs(); }

    // Called as the timer starts, before its firing is queued.
    std::function<void()> onStart;

private:
    void Changed(bool wasRunning);
    void Queue(std::function<void()> work);

    velmora::test::ManualTimer m_inner;
    quint64 m_generation = 0;
};

}  // namespace velmora::fuzz
