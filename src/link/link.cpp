#include "link/link.h"

#include <QEventLoop>

namespace velmora {

namespace {

// Exit codes of a wait's event loop. A loop that returns 0 or -1 was ended by the
// application quitting, so every code of ours is above that.
constexpr int kExitReply = 1;
constexpr int kExitTimedOut = 2;
constexpr int kExitLineLost = 3;

// A reply that has begun may take this many intervals beyond the first before its wait
// ends. The longest frame (258 bytes) takes under 50 ms on the line at 57600 baud, far
// less than one interval, so only a line that never completes a frame reaches the bound.
constexpr int kMaxExtraIntervals = 4;

int ExitCode(WaitEnd end) {
    switch (end) {
        case WaitEnd::Reply:
            return kExitReply;
        case WaitEnd::TimedOut:
            return kExitTimedOut;
        case WaitEnd::LineLost:
            return kExitLineLost;
        case WaitEnd::Ending:
            break;
    }
    return 0;
}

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

WaitEnd Link::AwaitReply(int interval_ms, int min_bytes) {
    if (m_ending) {
        return WaitEnd::Ending;
    }
    Arm();
    ReadState = 1;
    ClearReply(Reply);
    TimedOut = kFalse;
    m_awaiting = true;
    m_minBytes = min_bytes;
    m_intervalMs = interval_ms;
    m_sizeAtLastTick = -1;
    m_extraIntervals = 0;
    m_timer.Interval(interval_ms);
    m_timer.Enabled(true);

    const WaitEnd end = m_com.Lost() ? WaitEnd::LineLost : RunLoop();

    m_awaiting = false;
    m_timer.Enabled(false);
    m_com.RThreshold(0);
    ReadState = 0;
    return end;
}

WaitEnd Link::TimedPause(int interval_ms) {
    if (m_ending) {
        return WaitEnd::Ending;
    }
    TimedOut = kFalse;
    m_timer.Interval(interval_ms);
    m_timer.Enabled(true);

    const WaitEnd end = m_com.Lost() ? WaitEnd::LineLost : RunLoop();

    m_timer.Enabled(false);
    return end;
}

void Link::Com_OnComm() {
    if (m_com.CommEvent() != kCommEventReceive || ReadState != 1 || m_waitDecided) {
        return;  // the bytes stay in the receive buffer
    }
    const ByteString bytes = m_com.Input();
    if (bytes.isEmpty()) {
        return;
    }
    AssembleReply(Reply, bytes);
    if (m_awaiting && ReplyWaitOver()) {
        EndWait(WaitEnd::Reply);
    }
}

void Link::Timer_Timer() {
    if (m_waitDecided) {
        return;  // the wait has ended; only its event loop has still to return
    }
    TimedOut = kTrue;
    m_timer.Interval(0);
    if (!m_awaiting) {
        EndWait(WaitEnd::TimedOut);
        return;
    }
    if (ReplyWaitOver()) {
        EndWait(WaitEnd::TimedOut);
        return;
    }
    // The reply has begun. It may take longer than the interval, but one that stops
    // arriving must not hold the program: a further interval without a new byte ends it.
    // Nor may one that keeps trickling in without ever completing (noise on the line):
    // the wait gets a bounded number of further intervals in all.
    if (Reply.Data.size() == m_sizeAtLastTick || m_extraIntervals >= kMaxExtraIntervals) {
        EndWait(WaitEnd::TimedOut);
        return;
    }
    m_sizeAtLastTick = Reply.Data.size();
    ++m_extraIntervals;
    m_timer.Interval(m_intervalMs);
}

void Link::SetEnding() {
    m_ending = true;
    if (m_loop != nullptr) {
        m_loop->exit(0);
    }
}

void Link::OnPortLost() {
    EndWait(WaitEnd::LineLost);
}

bool Link::ReplyWaitOver() const {
    return Reply.Status != kReplyIncomplete ||
           (TimedOut != kFalse && Reply.Data.size() < m_minBytes);
}

void Link::EndWait(WaitEnd end) {
    // The first reason to end a wait is the one it ends with: a timer event or a line error
    // handled later in the same pass of events must not turn a reply into a time-out.
    if (m_loop != nullptr && !m_waitDecided) {
        m_waitDecided = true;
        m_loop->exit(ExitCode(end));
    }
}

WaitEnd Link::RunLoop() {
    QEventLoop loop;
    QEventLoop* outer = m_loop;
    const bool outerDecided = m_waitDecided;
    m_loop = &loop;
    m_waitDecided = false;
    const int code = loop.exec();
    m_loop = outer;
    m_waitDecided = outerDecided;
    switch (code) {
        case kExitReply:
            return WaitEnd::Reply;
        case kExitTimedOut:
            return WaitEnd::TimedOut;
        case kExitLineLost:
            return WaitEnd::LineLost;
        default:
            // The application is quitting (the window was closed during the wait).
            m_ending = true;
            return WaitEnd::Ending;
    }
}

}  // namespace velmora
