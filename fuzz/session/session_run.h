#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>
#include <cstddef>

#include "form/form_view.h"
#include "form/service_session.h"
#include "fuzz/session/block_witness.h"
#include "fuzz/session/far_end.h"
#include "fuzz/session/line_timer.h"
#include "link/bytes.h"
#include "link/link.h"
#include "support/fake_com.h"
#include "support/fake_view.h"

namespace velmora::fuzz {

// One session: the window's part played by FakeView, the user's by the input.
class SessionRun {
public:
    explicit SessionRun(FuzzedDataProvider& in);

    void Run();

private:
    enum Action {
        kStart,
        kType,
        kKeyUpAction,
        kKeyDownAction,
        kSlide,
        kRead,
        kWrite,
        kLeaveBox,
        kClose,
        kPullCable,
        kActions
    };

    bool Over() const { return m_link.Ending() || m_view.EndProgramCalls() > 0; }

    void Written(const ByteString& bytes);

    // A wait for a reply has ended: its reply goes to the witness, and the wait must have
    // kept within the bounds of the request it followed.
    void WaitEnded();

    // What the window and the port did since the last look: the guidance it showed goes to
    // the witness, and nothing may have been written to a closed port. Called before the
    // witness hears of anything new, so it judges each guidance as things stood then.
    void LookBack();

    // The bounds of each request, from the phone's protocol: sends in a row before the user
    // is asked or the step fails, waits after one send, the interval of each.
    struct Bounds {
        int tries;
        int waitsPerSend;
        int waitMs;
    };
    static Bounds BoundsOf(const ByteString& req);

    // A live command carries the value the box shows.
    void CheckLiveValue(const ByteString& req) const;

    // Runs the event loop until the session's work has ended and nothing it started is
    // still queued. A session that stops making progress (no request, no wait, no user
    // action over many passes of the event loop) breaks the check.
    void Settle();

    // A user's action, taken only on a control that is enabled, as the window allows.
    void Act(int action);

    // A number most of the time; now and then whatever a user may type.
    QString TypedText();

    void AnswerBox(const velmora::Message& m);

    FuzzedDataProvider& m_in;
    velmora::test::FakeCom m_com;
    LineTimer m_timer;
    velmora::test::FakeView m_view;
    FarEnd m_far;
    velmora::Link m_link;
    velmora::ServiceSession m_session;
    BlockWitness m_witness;
    std::size_t m_maxRequests = 0;
    std::size_t m_requests = 0;
    std::size_t m_waits = 0;
    // Passes of the event loop since the line or the user last did something.
    int m_idlePasses = 0;
    // What the program has read in the wait going on: the reply it assembles.
    ByteString m_readThisWait;
    // The request last sent, how often in a row, and its bounds; the waits after this send
    // and, in the wait going on, the timer's firings and the time they stood for.
    ByteString m_lastRequest;
    int m_sendsInARow = 0;
    Bounds m_bounds{0, 0, 0};
    int m_waitsThisSend = 0;
    int m_firingsThisWait = 0;
    qint64 m_waitStartMs = 0;
    // A box was answered, the user acted, or the reply ended the request since the last
    // one: a request sent again is then a new one.
    bool m_asked = false;
    bool m_userActed = false;
    bool m_endedByReply = false;
    qsizetype m_guidanceSeen = 0;
    qsizetype m_comLogSeen = 0;
};

}  // namespace velmora::fuzz
