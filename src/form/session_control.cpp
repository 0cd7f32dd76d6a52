#include <QCoreApplication>

#include "form/service_session.h"
#include "session/block_read.h"
#include "session/block_write.h"
#include "session/guidance.h"
#include "session/messages.h"
#include "session/service_start.h"
#include "session/status_texts.h"
#include "session/verified_write.h"

namespace velmora {

namespace {

QString CaptionFor(SessionState state) {
    switch (state) {
        case SessionState::Starting:
            //: The start button while a session starts: a press stops the start.
            return QCoreApplication::translate("Session", "Stop");
        case SessionState::Ready:
            //: The start button in service mode: a press takes the phone out of it.
            return QCoreApplication::translate("Session", "Exit");
        case SessionState::Idle:
            break;
    }
    //: The start button with no session: a press brings the phone into service mode.
    return QCoreApplication::translate("Session", "Init");
}

// What the phone holds after a commit it did not acknowledge, as its read-back shows.
QString UnacknowledgedWriteGuidance(const CheckedWrite& write, int value) {
    if (write.Verified()) {
        return guidance::StoredAfterAll(value);
    }
    const ByteString& held = write.readBack.block.Data;
    if (!write.readBack.whole || held.isEmpty()) {
        return guidance::MayNotBeStored(value);
    }
    if (ByteAt(held, 0) != value) {
        return guidance::NotStoredHolds(value, ByteAt(held, 0));
    }
    return guidance::NotStoredWhole(value);
}

}  // namespace

void ServiceSession::SetState(SessionState state) {
    m_state = state;
    m_view.SetStartCaption(CaptionFor(state));
}

void ServiceSession::StartButton_Click() {
    switch (m_state) {
        case SessionState::Starting:
            // Honoured at the next step of the start that is going on.
            StopPress();
            return;
        case SessionState::Ready:
            Ask(Work::Exit);
            return;
        case SessionState::Idle:
            Ask(Work::Init);
            return;
    }
}

QCoro::Task<> ServiceSession::InitRun() {
    DisableContrastControls();
    m_view.SetEnabled(Control::Combo3, false);
    m_stopProcess = false;
    SetState(SessionState::Starting);
    m_contrastValue = 0;
    m_currentBlock = BlockRecord{};

    const StartResult start = co_await StartService(
        m_link, m_view, m_bootImage, m_view.PortEntry(m_portNumber - 1), m_stopProcess);
    switch (start.end) {
        case StartEnd::Ready:
            m_loaderRunning = true;
            break;
        case StartEnd::OpenFailed:
            co_await ShowPortProblem(start.openError);
            [[fallthrough]];
        case StartEnd::Stopped:
        case StartEnd::NoInfo:
            ClosingSteps();
            co_return;
        case StartEnd::LineLost:
            co_await Interrupted();
            co_return;
        case StartEnd::NotConfirmed:
        case StartEnd::Ending:
            co_return;
    }

    // The value read goes through the enabled box's change handler: the slider follows
    // and the phone shows it.
    m_view.SetEnabled(Control::ContrastText, true);
    if (co_await ReadContrastRun()) {
        co_return;
    }
    if (m_stopProcess) {
        // The text box is live already; the session that ends takes it back.
        m_view.SetEnabled(Control::ContrastText, false);
        ClosingSteps();
        co_return;
    }
    m_view.SetStatusText(status::Key(status::kServiceReady));
    SetState(SessionState::Ready);
    m_view.SetEnabled(Control::ReadContrastButton, true);
    m_view.SetEnabled(Control::WriteContrastButton, true);
    m_view.SetEnabled(Control::ContrastSlider, true);
}

void ServiceSession::TakeOver(const BlockRecord& block) {
    m_currentBlock = block;
    m_contrastValue = static_cast<std::int16_t>(ContrastOf(block));
    // Set while the box is disabled: its change handler sends nothing.
    m_view.SetContrastText(QString::number(m_contrastValue));
    m_view.SetSliderValue(m_contrastValue);
    m_view.SetStatusText(status::Key(status::kServiceReady));
    SetState(SessionState::Ready);
    m_loaderRunning = true;
    m_view.SetEnabled(Control::ContrastText, true);
    m_view.SetEnabled(Control::ReadContrastButton, true);
    m_view.SetEnabled(Control::WriteContrastButton, true);
    m_view.SetEnabled(Control::ContrastSlider, true);
}

void ServiceSession::StopPress() {
    m_stopProcess = true;
    m_view.SetEnabled(Control::StartButton, false);
}

void ServiceSession::ExitRun() {
    SendQuit(m_link);
    SetState(SessionState::Idle);
    DisableContrastControls();
    // The box is disabled already: neither change goes to the phone.
    m_view.SetContrastText(QString());
    m_view.SetSliderValue(0);
    ClosingSteps();
}

void ServiceSession::ClosingSteps() {
    m_loaderRunning = false;
    m_view.SetStatusText(status::Key(status::kStopped));
    m_view.SetGuidance({});
    m_view.MarkContrastText(false);
    m_view.SetEnabled(Control::StartButton, true);
    m_view.SetEnabled(Control::Combo3, true);
    SetState(SessionState::Idle);
    m_link.Com().PortOpen(false);
    // After a Stop, an Exit or a start that failed, the keyboard is back on the start
    // button: a disabled button has lost the focus meanwhile.
    m_view.SetFocus(Control::StartButton);
}

void ServiceSession::ReadContrastButton_Click() {
    Ask(Work::Read);
}

QCoro::Task<bool> ServiceSession::ReadContrastRun() {
    const ReadResult read = co_await ReadContrast(m_link, m_view);
    if (co_await Interrupted()) {
        co_return true;
    }
    m_contrastValue = ContrastOf(read);
    if (read.outcome == Outcome::Done) {
        // Only a block read whole replaces the one kept.
        m_currentBlock = read.block;
    } else {
        co_await m_view.Ask(
            ErrorMessage(QCoreApplication::translate("Session", "Error reading contrast value!!!"),
                         QCoreApplication::translate("Session", "Error")));
        if (co_await Interrupted()) {
            co_return true;
        }
        // The session ends as the Exit button ends it.
        ExitRun();
    }
    // An enabled box sends the value to the phone through its change handler.
    m_view.SetContrastText(QString::number(m_contrastValue));
    co_await ShowAskedContrast();
    // The live command may have lost the line or ended the program.
    if (co_await Interrupted()) {
        co_return true;
    }
    co_return read.outcome != Outcome::Done;
}

void ServiceSession::WriteContrastButton_Click() {
    Ask(Work::Write);
}

QCoro::Task<> ServiceSession::WriteContrastRun() {
    // CurrentBlock only ever holds a block read whole; before the first read it is empty,
    // and nothing is written.
    const std::int16_t value = m_contrastValue;
    const std::optional<BlockRecord> copy = WithContrast(m_currentBlock, value);
    if (!copy) {
        co_return;
    }
    const BlockRecord& block = *copy;
    // The block is read back after the write, so the user knows the phone holds it.
    const CheckedWrite write = co_await WriteAndCheck(m_link, m_view, block);
    emit Written(write);
    if (m_link.Cut()) {
        co_return;
    }
    if (!write.write.commitSent) {
        // Given up at a box before the commit.
        m_view.SetGuidance(guidance::NothingStored());
        co_return;
    }
    if (!write.write.committed) {
        // The box about the commit has been answered; the read-back says what came of it.
        m_view.SetGuidance(UnacknowledgedWriteGuidance(write, value));
        co_return;
    }
    if (write.Verified()) {
        m_view.SetGuidance(guidance::StoredAndChecked(value));
        co_return;
    }
    m_view.SetGuidance(guidance::Stored(value));
    if (write.firstDifference) {
        co_await m_view.Ask(WarningMessage(
            DifferenceText(block, write.readBack.block.Data) +
            QCoreApplication::translate(
                "Session", " The phone may not hold the contrast set; write it again.")));
    }
}

}  // namespace velmora
