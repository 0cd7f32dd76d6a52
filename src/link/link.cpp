#include "link/link.h"

namespace velmora {

namespace {

// A reply that has begun may take this many intervals beyond the first before its wait
// ends. The longest frame (258 bytes) takes under 50 ms on the line at 57600 baud, far
// less than one interval, so only a line that never completes a frame reaches the bound.
constexpr int kMaxExtraIntervals = 4;

}  // namespace

Link::Link(SerialControl& com, IntervalTimer& timer, QObject* parent)
    : QObject(parent), m_com(com), m_timer(timer) {
    connect(&m_com, &SerialControl::OnComm, this, &Link::Com_OnComm);
    connect(&m_com, &SerialControl::PortLost, this, &Link::OnPortLost);
    connect(&m_timer, &IntervalTimer::Timer, this, &Link::Timer_Timer);
}

void Link::Arm() {
    m_com.RThreshold(1);
    m_com.InputLen(0);
}

QCoro::Task<Heard> Link::AwaitReply(int interval_ms, int min_bytes) {
    if (m_ending) {
        co_return Heard{WaitEnd::Ending, {}, false};
    }
    Arm();
    ClearReply(m_reply);
    m_awaiting = true;
    m_minBytes = min_bytes;
    m_sizeAtLastTick = -1;
    m_extraIntervals = 0;
    BeginWait(interval_ms);

    WaitEnd end = WaitEnd::LineLost;
    if (!m_com.Lost()) {
        end = co_await WaitDecision(*this);
    }

    m_open = false;
    m_awaiting = false;
    m_timer.Enabled(false);
    m_com.RThreshold(0);
    emit WaitOver(end);
    co_return Heard{end, m_reply, m_timedOut};
}

QCoro::Task<WaitEnd> Link::TimedPause(int interval_ms) {
    if (m_ending) {
        co_return WaitEnd::Ending;
    }
    BeginWait(interval_ms);

    WaitEnd end = WaitEnd::LineLost;
    if (!m_com.Lost()) {
        end = co_await WaitDecision(*this);
    }

    m_open = false;
    m_timer.Enabled(false);
    co_return end;
}

void Link::BeginWait(int interval_ms) {
    m_timedOut = false;
    m_open = true;
    m_waiter = {};
    ++m_waitNumber;
    m_intervalMs = interval_ms;
    m_timer.Interval(interval_ms);
    m_timer.Enabled(true);
}

void Link::Com_OnComm() {
    if (m_com.CommEvent() != CommEventKind::Receive || !m_awaiting || !m_open) {
        return;  // the bytes stay in the receive buffer
    }
    const ByteString bytes = m_com.Input();
    if (bytes.isEmpty()) {
        return;
    }
    AssembleReply(m_reply, bytes);
    if (ReplyWaitOver()) {
        EndWait(WaitEnd::Reply);
    }
}

void Link::Timer_Timer() {
    if (!m_open) {
        return;  // the wait has ended; only its coroutine has still to go on
    }
    m_timedOut = true;
    m_timer.Interval(0);
    if (!m_awaiting || ReplyWaitOver()) {
        EndWait(WaitEnd::TimedOut);
        return;
    }
    // The reply has begun. It may take longer than the interval, but one that stops
    // arriving must not hold the program: a further interval without a new byte ends it.
    // Nor may one that keeps trickling in without ever completing (noise on the line):
    // the wait gets a bounded number of further intervals in all.
    if (m_reply.Data.size() == m_sizeAtLastTick || m_extraIntervals >= kMaxExtraIntervals) {
        EndWait(WaitEnd::TimedOut);
        return;
    }
    m_sizeAtLastTick = m_reply.Data.size();
    ++m_extraIntervals;
    m_timer.Interval(m_intervalMs);
}

void Link::SetEnding() {
    m_ending = true;
    EndWait(WaitEnd::Ending);
}

void Link::OnPortLost() {
    EndWait(WaitEnd::LineLost);
}

bool Link::ReplyWaitOver() const {
    return m_reply.Status != ReplyStatus::Incomplete ||
           (m_timedOut && m_reply.Data.size() < m_minBytes);
}

void Link::EndWait(WaitEnd end) {
    // The first reason to end a wait is the one it ends with: a timer event or a line error
    // handled later in the same pass of events must not turn a reply into a time-out.
    if (!m_open) {
        return;
    }
    m_open = false;
    m_end = end;
    // The waiting coroutine goes on from the event loop, not from inside the handler that
    // decided the wait: no handler runs inside another.
    // A wait decided before its coroutine was suspended goes on without it.
    QMetaObject::invokeMethod(
        this,
        [this, number = m_waitNumber] {
            if (number != m_waitNumber) {
                return;
            }
            if (const std::coroutine_handle<> waiter = std::exchange(m_waiter, {})) {
                waiter.resume();
            }
        },
        Qt::QueuedConnection);
}

}  // namespace velmora
