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

// What a wait may take: its interval, and four more while a reply that has begun keeps
// coming; a write step that says "still writing" is awaited again up to twelve times.
constexpr int kMaxFiringsPerWait = 5;
constexpr int kMaxBusyWaits = 12;
constexpr int kTopContrast = 63;
constexpr int kLiveWaitMs = 500;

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
        m_readThisWait += bytes;
    };
    QObject::connect(&m_link, &velmora::Link::WaitOver, [this] { WaitEnded(); });
    QObject::connect(&m_timer, &velmora::IntervalTimer::Timer, [this] { ++m_firingsThisWait; });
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
    LookBack();
}

void SessionRun::Settle() {
    m_idlePasses = 0;
    // One pass more once the work has ended: what it queued last (a user's action, a
    // reply) is handled too, and may start more work.
    bool passAfterEnd = false;
    while (m_session.Busy() || !passAfterEnd) {
        passAfterEnd = !m_session.Busy();
        QCoreApplication::processEvents();
        LookBack();
        if (++m_idlePasses > kMaxIdlePasses) {
            Fail("a session that stops making progress without ending its work");
        }
    }
}

void SessionRun::Written(const ByteString& bytes) {
    LookBack();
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
    const Bounds bounds = BoundsOf(bytes);
    // The same bytes again are a resend unless the user was asked, or (for a live command,
    // which the user's edits send) has acted, in between.
    const bool live = ByteAt(bytes, 0) == velmora::kContrastKind;
    const bool again =
        bytes == m_lastRequest && !m_asked && !m_endedByReply && !(live && m_userActed);
    m_sendsInARow = again ? m_sendsInARow + 1 : 1;
    if (bounds.tries > 0 && m_sendsInARow > bounds.tries) {
        Fail("a request sent more often in a row than it has tries");
    }
    m_lastRequest = bytes;
    m_bounds = bounds;
    m_asked = false;
    m_userActed = false;
    m_endedByReply = false;
    m_waitsThisSend = 0;
    m_firingsThisWait = 0;
    m_waitStartMs = m_timer.ElapsedMs();
    m_readThisWait.clear();
    CheckLiveValue(bytes);
    m_witness.Request(bytes, m_session.ContrastValue());
    const int action = m_far.Answer(bytes);
    if (action > 0 && action <= kActions) {
        // The user acts while the program waits: the event comes from the event loop.
        QMetaObject::invokeMethod(
            &m_com, [this, action] { Act(action - 1); }, Qt::QueuedConnection);
    }
}

void SessionRun::WaitEnded() {
    LookBack();
    if (m_bounds.tries > 0) {
        if (++m_waitsThisSend > m_bounds.waitsPerSend) {
            Fail("more waits after one send than its request has");
        }
        if (m_firingsThisWait > kMaxFiringsPerWait) {
            Fail("a wait whose timer fired more often than a wait may last");
        }
        if (m_timer.ElapsedMs() - m_waitStartMs > qint64(kMaxFiringsPerWait) * m_bounds.waitMs) {
            Fail("a wait longer than its request's intervals");
        }
    }
    velmora::Reply reply;
    velmora::AssembleReply(reply, m_readThisWait);
    m_readThisWait.clear();
    // "Nothing more" ends a block read at once; the same request after it begins another.
    const bool blockRead = ByteAt(m_lastRequest, 0) == velmora::kBlockKind &&
                           (IsBlockOp(ByteAt(m_lastRequest, 3), velmora::kReadInfoOp) ||
                            IsBlockOp(ByteAt(m_lastRequest, 3), velmora::kReadDataOp));
    m_endedByReply = m_endedByReply || (blockRead && reply.Cmd == velmora::kEndOfReadCmd);
    m_firingsThisWait = 0;
    m_waitStartMs = m_timer.ElapsedMs();
    m_witness.WaitEnded(reply);
}

void SessionRun::LookBack() {
    const QStringList& guidance = m_view.guidanceHistory;
    for (; m_guidanceSeen < guidance.size(); ++m_guidanceSeen) {
        m_witness.Guided(guidance.at(m_guidanceSeen));
    }
    const QStringList& log = m_com.Log();
    for (; m_comLogSeen < log.size(); ++m_comLogSeen) {
        if (log.at(m_comLogSeen).startsWith(QLatin1String("write-closed"))) {
            Fail("a write to a closed port");
        }
    }
}

SessionRun::Bounds SessionRun::BoundsOf(const ByteString& req) {
    // The boot exchange (the probes until the boot ROM answers, the upload, its check
    // byte) has bounds of its own in the run's overall ones.
    if (req.size() < 4) {
        return {0, 0, 0};
    }
    switch (ByteAt(req, 0)) {
        case velmora::kInfoKind:
            return {5, 1, 1000};
        case velmora::kSpeedKind:
            return {1, 1, 1000};
        case velmora::kContrastKind:
            return {1, 1, kLiveWaitMs};
        case velmora::kQuitKind:
            return {1, 0, 0};  // nothing is awaited after it
        case velmora::kBlockKind:
            break;
        default:
            return {0, 0, 0};
    }
    const std::uint8_t cmd = ByteAt(req, 3);
    if (IsBlockOp(cmd, velmora::kReadInfoOp) || IsBlockOp(cmd, velmora::kReadDataOp)) {
        return {5, 1, 1000};
    }
    if (IsBlockOp(cmd, velmora::kWriteInfoOp) || IsBlockOp(cmd, velmora::kWriteDataOp)) {
        return {5, 1 + kMaxBusyWaits, 5000};
    }
    if (IsBlockOp(cmd, velmora::kWriteOkOp)) {
        return {5, 1, 5000};
    }
    return {0, 0, 0};
}

void SessionRun::CheckLiveValue(const ByteString& req) const {
    if (req.size() != 5 || ByteAt(req, 0) != velmora::kContrastKind ||
        ByteAt(req, 3) != velmora::kSetContrastCmd) {
        return;
    }
    const int value = ByteAt(req, 4);
    if (value > kTopContrast) {
        Fail("a live command outside 0 to 63");
    }
    bool number = false;
    const int shown = m_view.ContrastText().toInt(&number);
    if (number && shown >= 0 && shown <= kTopContrast && shown != value) {
        Fail("a live command of another value than the box shows");
    }
}

void SessionRun::Act(int action) {
    if (Over()) {
        return;
    }
    m_idlePasses = 0;
    m_userActed = true;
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
    LookBack();
    m_asked = true;
    Trace("box", m.text + QStringLiteral(" -> %1").arg(static_cast<int>(answer)));
    m_witness.Answered(m, answer);
    m_view.Answers({answer});
}

}  // namespace velmora::fuzz
