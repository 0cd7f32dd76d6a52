#pragma once

#include <QCoroTask>
#include <QObject>
#include <coroutine>

#include "link/interval_timer.h"
#include "link/reply.h"
#include "link/serial_control.h"

namespace velmora {

// How a wait ended.
enum class WaitEnd {
    Reply,     // the reply completed, or its check byte failed
    TimedOut,  // the interval passed with too few bytes, or the reply stalled
    LineLost,  // the port failed under the program
    Ending,    // the program is ending; unwind without touching the line again
};

// What one wait for a reply brought: how it ended, the reply as it was assembled, and
// whether the timer had fired by then.
struct Heard {
    WaitEnd end = WaitEnd::Reply;
    velmora::Reply reply;
    bool timedOut = false;

    // The wait ran its course: there is a reply, or silence, to judge.
    bool Judgeable() const { return end == WaitEnd::Reply || end == WaitEnd::TimedOut; }
};

// The reply being assembled, the receive handler, the timer's handler and the two waits.
// A wait suspends the coroutine that awaits it and returns to the event loop; the receive
// and timer events decide how it ends, and the coroutine goes on from the event loop once
// they have. No wait runs an event loop of its own.
class Link : public QObject {
    Q_OBJECT

public:
    Link(SerialControl& com, IntervalTimer& timer, QObject* parent = nullptr);

    SerialControl& Com() { return m_com; }

    // Arms reception (RThreshold 1, then InputLen 0).
    void Arm();

    // Waits for the reply to the request just written. Ends when the reply completes or
    // its check byte fails, or when the timer fires while fewer than min_bytes bytes have
    // come. A reply that has begun but then stops arriving ends the wait once a further
    // interval passes with no new byte, and one that trickles on without completing ends
    // it after a few more intervals. A port failure or the end of the program ends it at
    // once.
    QCoro::Task<Heard> AwaitReply(int interval_ms, int min_bytes);

    // Lets interval_ms milliseconds pass (less if the line is lost or the program is
    // ending). Received bytes stay in the receive buffer meanwhile.
    QCoro::Task<WaitEnd> TimedPause(int interval_ms);

    // A reply is awaited: the window may not close now.
    bool Awaiting() const { return m_awaiting; }

    // The program is ending: every wait returns at once, now and later.
    void SetEnding();
    bool Ending() const { return m_ending; }

    // The line went away or the program is ending: nothing more may be sent.
    bool Cut() const { return m_ending || m_com.Lost(); }

    // The request's reply was judged; for the trace of the line.
    void NoteJudgement(const char* request, bool good) {
        emit ReplyJudged(QString::fromLatin1(request), good);
    }

signals:
    // A wait has ended, before its coroutine goes on; for the trace of the line.
    void WaitOver(velmora::WaitEnd end);
    void ReplyJudged(const QString& request, bool good);

private:
    // Suspends the awaiting coroutine until EndWait() decides how the wait ends.
    class WaitDecision {
    public:
        explicit WaitDecision(Link& link) : m_link(link) {}
        bool await_ready() const noexcept { return !m_link.m_open; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { m_link.m_waiter = waiter; }
        WaitEnd await_resume() const noexcept { return m_link.m_end; }

    private:
        Link& m_link;
    };

    // The handlers of the serial control's event and of the timer's event.
    void Com_OnComm();
    void Timer_Timer();

    void BeginWait(int interval_ms);
    void OnPortLost();
    bool ReplyWaitOver() const;
    void EndWait(WaitEnd end);

    SerialControl& m_com;
    IntervalTimer& m_timer;

    // The reply being assembled and whether the timer has fired in this wait.
    velmora::Reply m_reply;
    bool m_timedOut = false;

    std::coroutine_handle<> m_waiter;
    quint64 m_waitNumber = 0;
    WaitEnd m_end = WaitEnd::Reply;
    // A wait has begun and nothing has decided yet how it ends.
    bool m_open = false;
    // The wait is for a reply, not a pause.
    bool m_awaiting = false;
    bool m_ending = false;
    int m_minBytes = 0;
    int m_intervalMs = 0;
    qsizetype m_sizeAtLastTick = -1;
    int m_extraIntervals = 0;
};

}  // namespace velmora
