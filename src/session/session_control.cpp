#include "link/requests.h"
#include "session/block_read.h"
#include "session/boot.h"
#include "session/messages.h"
#include "session/service_session.h"

namespace velmora {

namespace {

// The start button's captions: the session's state as the user sees it.
constexpr char kCaptionInit[] = "Init";
constexpr char kCaptionStop[] = "Stop";
constexpr char kCaptionExit[] = "Exit";

// Each session starts at the boot ROM's speed; the loader then agrees to a faster one.
constexpr char kBootSettings[] = "57600,n,8,1";
constexpr char kFastSettings[] = "115200,n,8,1";

// The phone has a second to start its info reply, and it counts only once five bytes
// have come. It is asked this many times in a row before the start is given up.
constexpr int kInfoTries = 5;
constexpr int kInfoWaitMs = 1000;
constexpr int kInfoMinBytes = 5;

constexpr int kSpeedWaitMs = 1000;
constexpr int kSpeedMinBytes = 1;

bool IsCaption(FormView& view, const char* caption) {
    return view.StartCaption() == QLatin1String(caption);
}

void SetCaption(FormView& view, const char* caption) {
    view.SetStartCaption(QString::fromLatin1(caption));
}

// The line went away or the program is ending, however the wait itself ended.
bool Cut(Link& link, WaitEnd end) {
    return end == WaitEnd::LineLost || end == WaitEnd::Ending || link.Cut();
}

}  // namespace

void ServiceSession::StartButton_Click() {
    HandlerScope scope(*this);
    if (IsCaption(m_view, kCaptionExit)) {
        if (!m_link.InWait()) {
            ExitRun();
            return;
        }
        // One exchange at a time: the session ends once the wait is over, unless it has
        // ended by then of its own.
        Defer([this] {
            if (IsCaption(m_view, kCaptionExit)) {
                ExitRun();
            }
        });
        return;
    }
    if (IsCaption(m_view, kCaptionStop)) {
        StopPress();
        return;
    }
    if (m_link.InWait()) {
        Defer([this] {
            if (IsCaption(m_view, kCaptionInit)) {
                InitRun();
            }
        });
        return;
    }
    InitRun();
}

void ServiceSession::InitRun() {
    m_view.SetEnabled(Control::ReadContrastButton, false);
    m_view.SetEnabled(Control::WriteContrastButton, false);
    m_view.SetEnabled(Control::ContrastSlider, false);
    m_view.SetEnabled(Control::ContrastText, false);
    m_view.SetEnabled(Control::Combo3, false);
    m_stopProcess = kFalse;
    SetCaption(m_view, kCaptionStop);
    m_contrastValue = 0;
    m_currentBlock = BlockRecord{};

    SerialControl& com = m_link.Com();
    com.InputLen(0);
    com.InBufferCount(0);
    com.Settings(QString::fromLatin1(kBootSettings));
    com.CommPort(m_view.PortEntry(m_portNumber - 1));
    if (!com.PortOpen(true)) {
        ShowPortProblem(com.OpenError());
        ClosingSteps();
        return;
    }
    m_portInUse = true;
    m_view.SetStatusText(QStringLiteral("Scanning..."));

    switch (SendServiceBoot(m_link, m_view, m_bootImage, m_stopProcess)) {
        case BootEnd::Confirmed:
            break;
        case BootEnd::Stopped:
            ClosingSteps();
            return;
        case BootEnd::NotConfirmed:
        case BootEnd::Ending:
            return;
        case BootEnd::LineLost:
            Interrupted();
            return;
    }
    // A Stop press during the wait for the confirmation.
    if (StopHonoured()) {
        return;
    }
    com.InputLen(0);
    m_view.SetStatusText(QStringLiteral("Getting info..."));

    bool infoFailed = true;
    for (int i = 0; i < kInfoTries && infoFailed; ++i) {
        if (StopHonoured()) {
            return;
        }
        infoFailed = GetInfo();
        if (Interrupted()) {
            return;
        }
    }
    if (infoFailed) {
        ClosingSteps();
        return;
    }

    if (StopHonoured()) {
        return;
    }
    if (!ChangeSpeed() || Interrupted()) {
        return;
    }
    if (StopHonoured()) {
        return;
    }

    // The value read goes through the enabled box's change handler: the slider follows
    // and the phone shows it.
    m_view.SetEnabled(Control::ContrastText, true);
    if (ReadContrastRun()) {
        return;
    }
    if (StopHonoured()) {
        return;
    }
    m_view.SetStatusText(QStringLiteral("Service mode ready."));
    SetCaption(m_view, kCaptionExit);
    m_view.SetEnabled(Control::ReadContrastButton, true);
    m_view.SetEnabled(Control::WriteContrastButton, true);
    m_view.SetEnabled(Control::ContrastSlider, true);
}

bool ServiceSession::StopHonoured() {
    if (m_stopProcess == kFalse) {
        return false;
    }
    // The text box may already be live; the session that ends takes it back.
    m_view.SetEnabled(Control::ContrastText, false);
    ClosingSteps();
    return true;
}

void ServiceSession::StopPress() {
    m_stopProcess = kTrue;
    m_view.SetEnabled(Control::StartButton, false);
}

void ServiceSession::ExitRun() {
    SerialControl& com = m_link.Com();
    com.InputLen(0);
    // No answer is awaited; the closing steps close the port right after, and the bytes
    // still go out first.
    com.Output(QuitQuery());
    SetCaption(m_view, kCaptionInit);
    m_view.SetEnabled(Control::ReadContrastButton, false);
    m_view.SetEnabled(Control::WriteContrastButton, false);
    m_view.SetEnabled(Control::ContrastSlider, false);
    m_view.SetEnabled(Control::ContrastText, false);
    // The box is disabled already: neither change goes to the phone.
    m_view.SetContrastText(QString());
    m_view.SetSliderValue(0);
    ClosingSteps();
}

void ServiceSession::ClosingSteps() {
    m_view.SetStatusText(QStringLiteral("Stopped."));
    m_view.SetEnabled(Control::StartButton, true);
    m_view.SetEnabled(Control::Combo3, true);
    SetCaption(m_view, kCaptionInit);
    m_link.Com().PortOpen(false);
    m_portInUse = false;
}

bool ServiceSession::GetInfo() {
    m_link.Arm();
    m_link.Com().Output(InfoQuery());
    if (Cut(m_link, m_link.AwaitReply(kInfoWaitMs, kInfoMinBytes))) {
        return true;
    }
    const Reply& r = m_link.Reply;
    return r.Data.isEmpty() || ByteAt(r.Data, r.Data.size() - 1) != kInfoReplyEnd ||
           r.Cmd != kInfoCmd || r.Kind != kInfoKind || m_link.TimedOut != kFalse ||
           r.Status == kReplyBadCheck;
}

bool ServiceSession::ChangeSpeed() {
    SerialControl& com = m_link.Com();
    m_link.Arm();
    com.Output(SpeedQuery());
    if (Cut(m_link, m_link.AwaitReply(kSpeedWaitMs, kSpeedMinBytes))) {
        return true;  // the caller sees why
    }
    const Reply& r = m_link.Reply;
    const ByteString tail = SpeedReplyTail();
    const bool agreed = r.Data.endsWith(tail) && r.Kind == kSpeedKind && r.Status != kReplyBadCheck;
    if (!agreed) {
        return true;  // the session goes on at 57600 baud
    }
    // The phone switches at once: nothing may go out between its answer and the reopening.
    com.PortOpen(false);
    com.Settings(QString::fromLatin1(kFastSettings));
    if (!com.PortOpen(true)) {
        ShowPortProblem(com.OpenError());
        ClosingSteps();
        return false;
    }
    return true;
}

void ServiceSession::ReadContrastButton_Click() {
    HandlerScope scope(*this);
    if (!m_link.InWait()) {
        ReadContrastRun();
        return;
    }
    // One exchange at a time: the read follows once the wait is over, if the session is
    // still ready by then.
    DeferOnce(m_readPending, [this] {
        if (IsCaption(m_view, kCaptionExit) && m_portInUse) {
            ReadContrastRun();
        }
    });
}

bool ServiceSession::ReadContrastRun() {
    std::int16_t outcome = kOutcomeDone;
    // Read into a record of its own: only a block read whole replaces the one kept.
    BlockRecord block = m_currentBlock;
    const std::int16_t value = ReadContrast(m_link, m_view, block, outcome);
    if (Interrupted()) {
        return true;
    }
    m_contrastValue = value;
    if (outcome == kOutcomeDone) {
        m_currentBlock = block;
    } else {
        m_view.ShowMessage(ErrorMessage(QStringLiteral("Error reading contrast value!!!"),
                                        QStringLiteral("Error")));
        SetCaption(m_view, kCaptionExit);
        StartButton_Click();
    }
    m_view.SetContrastText(QString::number(m_contrastValue));
    // The live command of the value read may have lost the line or ended the program.
    if (Interrupted()) {
        return true;
    }
    return outcome != kOutcomeDone;
}

bool ServiceSession::Form_QueryUnload() {
    HandlerScope scope(*this);
    if (m_link.ReadState != 0) {
        return true;  // a request awaits its reply: the exchange goes on
    }
    if (IsCaption(m_view, kCaptionExit)) {
        ExitRun();
    }
    return false;
}

}  // namespace velmora
