#include "fuzz/session/session_run.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <string>

#include "fuzz/session/fuzz_common.h"
#include "link/requests.h"

namespace velmora::fuzz {

// Bounds of one input. The far end and the user take at most a byte of input per
// decision, so a session that follows the input makes a few dozen requests and waits per
// byte at most; past these it is going round without end.
constexpr std::size_t kRequestsPerInputByte = 64;
constexpr std::size_t kRequestsBase = 2000;
constexpr int kMaxUserActions = 24;
// Every wait's firing goes twice round the event queue, and every reply and user action
// once; a session still busy after this many passes with none of them is stuck.
constexpr int kMaxIdlePasses = 1000;

constexpr int kMaxTypedValue = 70;  // a little past the highest contrast
constexpr int kMaxTypedChars = 6;

SessionRun::SessionRun(FuzzedDataProvider& in)
    : m_in(in),
      m_far(in, m_com),
      m_link(m_com, m_timer),
      m_session(m_view, m_link),
      m_maxRequests(kRequestsBase + kRequestsPerInputByte * in.remaining_bytes()) {
    m_view.onTextChanged = [this] { m_session.ContrastText_Change(); };
    m_view.onPortSelected = [this] { m_session.Combo3_Click(); };
    m_view.onMessage = [this](const velmora::Message& m) { AnswerBox(m); };
    m_timer.onStart = [this] {
        if (++m_waits > m_maxRequests) {
            Fail("waits without end");
        }
        m_idlePasses = 0;
        m_far.WaitStarted();
    };
    m_com.onOutput = [this](const ByteString& bytes) { Written(bytes); };
    m_com.onInput = [this](const ByteString& bytes) {
        m_idlePasses = 0;
        m_readSinceRequest += bytes;
    };
}

void SessionRun::Run() {
    m_session.Form_Load();
    Act(0);  // Init
    Settle();
    for (int i = 0; i < kMaxUserActions && m_in.remaining_bytes() > 0 && !Over(); ++i) {
        Act(m_in.ConsumeIntegral<std::uint8_t>());
        Settle();
    }
    // The user closes the window; in the ready state that runs the Exit.
    if (!Over()) {
        Act(kClose);
    }
    Settle();
}

void SessionRun::Settle() {
    m_idlePasses = 0;
    // One pass more once the work has ended: what it queued last (a user's action, a
    // reply) is handled too, and may start more work.
    bool passAfterEnd = false;
    while (m_session.Busy() || !passAfterEnd) {
        passAfterEnd = !m_session.Busy();
        QCoreApplication::processEvents();
        if (++m_idlePasses > kMaxIdlePasses) {
            Fail("a session that stops making progress without ending its work");
        }
    }
}

void SessionRun::Written(const ByteString& bytes) {
    if (++m_requests > m_maxRequests) {
        Fail("requests without end");
    }
    Trace("program", velmora::HexBytes(bytes) +
                         QStringLiteral("   (contrast %1)").arg(m_session.ContrastValue()));
    m_idlePasses = 0;
    // The timer runs from the start of a wait until the program goes on after it.
    if (m_timer.Enabled()) {
        Fail("a request written while a wait is in progress");
    }
    velmora::Reply lastReply;
    velmora::AssembleReply(lastReply, m_readSinceRequest);
    m_readSinceRequest.clear();
    m_witness.Request(bytes, lastReply, m_session.ContrastValue());
    const int action = m_far.Answer(bytes);
    if (action > 0 && action <= kActions) {
        // The user acts while the program waits: the event comes from the event loop.
        QMetaObject::invokeMethod(
            &m_com, [this, action] { Act(action - 1); }, Qt::QueuedConnection);
    }
}

void SessionRun::Act(int action) {
    if (Over()) {
        return;
    }
    m_idlePasses = 0;
    Trace("user", QString::number(action % kActions));
    switch (action % kActions) {
        case kStart:
            if (m_view.IsEnabled(Control::StartButton)) {
                m_session.StartButton_Click();
            }
            break;
        case kType:
            if (m_view.IsEnabled(Control::ContrastText)) {
                m_view.Type(TypedText());
            }
            break;
        case kKeyUpAction:
        case kKeyDownAction:
            if (m_view.IsEnabled(Control::ContrastText)) {
                m_session.ContrastText_KeyDown(action % kActions == kKeyUpAction
                                                   ? velmora::kKeyCodeUp
                                                   : velmora::kKeyCodeDown);
            }
            break;
        case kSlide:
            if (m_view.IsEnabled(Control::ContrastSlider)) {
                m_view.SetSliderValue(m_in.ConsumeIntegralInRange(0, velmora::kMaxContrast));
                m_session.ContrastSlider_Scroll();
            }
            break;
        case kRead:
            if (m_view.IsEnabled(Control::ReadContrastButton)) {
                m_session.ReadContrastButton_Click();
            }
            break;
        case kWrite:
            if (m_view.IsEnabled(Control::WriteContrastButton)) {
                m_session.WriteContrastButton_Click();
            }
            break;
        case kLeaveBox:
            if (m_view.IsEnabled(Control::ContrastText)) {
                m_session.ContrastText_LostFocus();
            }
            break;
        case kClose:
            if (!m_session.Form_QueryUnload()) {
                m_session.Form_Unload();
            }
            break;
        case kPullCable:
            m_com.Lose();
            break;
    }
}

QString SessionRun::TypedText() {
    if (m_in.ConsumeBool()) {
        return QString::number(m_in.ConsumeIntegralInRange(0, kMaxTypedValue));
    }
    const std::string text = m_in.ConsumeBytesAsString(kMaxTypedChars);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void SessionRun::AnswerBox(const velmora::Message& m) {
    velmora::Answer answer = m.defaultButton;
    if (m.buttons == velmora::MessageButtons::AbortRetryIgnore && m_in.remaining_bytes() > 0) {
        static constexpr velmora::Answer kChoices[] = {
            velmora::Answer::Ignore, velmora::Answer::Retry, velmora::Answer::Abort};
        answer = kChoices[m_in.ConsumeIntegralInRange(0, 2)];
    }
    Trace("box", m.text + QStringLiteral(" -> %1").arg(static_cast<int>(answer)));
    m_witness.Answered(m, answer);
    m_view.Answers({answer});
}

}  // namespace velmora::fuzz
