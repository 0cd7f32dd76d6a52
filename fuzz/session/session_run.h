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
    // What the program has read since its last request: the reply its last wait assembled.
    ByteString m_readSinceRequest;
};

}  // namespace velmora::fuzz
