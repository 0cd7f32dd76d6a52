#pragma once

#include <QObject>
#include <QPointer>

#include "link/interval_timer.h"
#include "link/reply.h"
#include "link/serial_control.h"

class QEventLoop;

namespace velmora {

inline constexpr std::int16_t kTrue = -1;
inline constexpr std::int16_t kFalse = 0;

// How a wait ended.
enum class WaitEnd {
    Reply,     // the reply completed, or its check byte failed
    TimedOut,  // the interval passed with too few bytes, or the reply stalled
    LineLost,  // the port failed under the program
    Ending,    // the program is ending; unwind without touching the line again
};

// The reply record, the receive handler, the timer's handler and the two waits. A wait
// blocks in a nested event loop until the next event; the receive and timer events end it.
class Link : public QObject {
    Q_OBJECT

public:
    Link(SerialControl& com, IntervalTimer& timer, QObject* parent = nullptr);

    SerialControl& Com() { return m_com; }
    IntervalTimer& Timer() { return m_timer; }

    // The reply being assembled, the timer's flag and the "reply awaited" flag.
    velmora::Reply Reply;
    std::int16_t TimedOut = kFalse;
    std::int16_t ReadState = 0;

    // Arms reception (RThreshold 1, then InputLen 0), the order the framed requests use
    // right before their write.
    void Arm();

    // Waits for the reply to the request just written. Ends when Reply.Status is not 0, or
    // when the timer fires while Reply.Data holds fewer than min_bytes bytes. A reply that
    // has begun but then stops arriving ends the wait once a further interval passes with
    // no new byte, and one that trickles on without completing ends it after a few more
    // intervals. A port failure or the end of the program ends it at once.
    WaitEnd AwaitReply(int interval_ms, int min_bytes);

    // Pumps events for interval_ms milliseconds (less if the line is lost or the program
    // is ending).
    WaitEnd TimedPause(int interval_ms);

    // The handlers of the serial control's event and of the timer's event.
    void Com_OnComm();
    void Timer_Timer();

    // True while a wait pumps events: a handler running now runs inside it.
    bool InWait() const { return m_loop != nullptr; }

    // The program is ending: every wait returns at once, now and later.
    void SetEnding();
    bool Ending() const { return m_ending; }

    // The line went away or the program is ending: nothing more may be sent. Asked after a
    // wait as well as its end, since another event handled in the same pass may have ended
    // it first.
    bool Cut() const { return m_ending || m_com.Lost(); }

private:
    void OnPortLost();
    bool ReplyWaitOver() const;
    void EndWait(WaitEnd end);
    WaitEnd RunLoop();

    SerialControl& m_com;
    IntervalTimer& m_timer;
    QEventLoop* m_loop = nullptr;
    WaitEnd m_end = WaitEnd::Reply;
    bool m_ending = false;
    bool m_waitDecided = false;
    bool m_awaiting = false;
    int m_minBytes = 0;
    int m_intervalMs = 0;
    qsizetype m_sizeAtLastTick = -1;
    int m_extraIntervals = 0;
};

}  // namespace velmora
