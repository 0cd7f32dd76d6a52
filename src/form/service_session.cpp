#include "form/service_session.h"

#include <QCoreApplication>
#include <algorithm>

#include "session/boot_image.h"
#include "session/live_contrast.h"
#include "session/messages.h"
#include "session/service_start.h"
#include "session/status_texts.h"

namespace velmora {

ServiceSession::ServiceSession(FormView& view, Link& link, QObject* parent)
    : QObject(parent), m_view(view), m_link(link) {
    connect(&m_link.Com(), &SerialControl::PortLost, this, &ServiceSession::OnPortLost);
}

void ServiceSession::Ask(Work work) {
    if (std::find(m_asked.begin(), m_asked.end(), work) == m_asked.end()) {
        m_asked.push_back(work);
    }
    if (!m_running) {
        Run();
    }
}

QCoro::Task<> ServiceSession::Run() {
    m_running = true;
    for (;;) {
        // A line that went away is dealt with first, so that the work asked for finds the
        // session ended and does nothing.
        co_await Interrupted();
        if (m_asked.empty() || m_link.Ending()) {
            break;
        }
        const Work work = m_asked.front();
        m_asked.pop_front();
        co_await Do(work);
    }
    m_asked.clear();
    m_running = false;
    emit Settled();
}

QCoro::Task<> ServiceSession::Do(Work work) {
    switch (work) {
        case Work::Init:
            if (m_state == SessionState::Idle) {
                co_await InitRun();
            }
            break;
        case Work::Exit:
            if (m_state == SessionState::Ready) {
                ExitRun();
            }
            break;
        case Work::Read:
            if (m_state == SessionState::Ready) {
                co_await ReadContrastRun();
            }
            break;
        case Work::Write:
            if (m_state == SessionState::Ready) {
                co_await WriteContrastRun();
            }
            break;
        case Work::ShowContrast:
            // A box disabled meanwhile (the session ended) sends nothing, like any text the
            // program writes into a disabled box.
            if (m_view.IsEnabled(Control::ContrastText)) {
                co_await SetContrast(m_link, m_view, m_contrastValue);
            }
            break;
    }
}

QCoro::Task<> ServiceSession::ShowAskedContrast() {
    const auto asked = std::find(m_asked.begin(), m_asked.end(), Work::ShowContrast);
    if (asked == m_asked.end()) {
        co_return;
    }
    m_asked.erase(asked);
    co_await Do(Work::ShowContrast);
}

void ServiceSession::Form_Load() {
    m_view.SelectPort(0);
    m_view.SetStatusText(status::Key(status::kReady));
    m_link.Com().Settings(QString::fromLatin1(kFormLoadSettings));
    m_portNumber = static_cast<std::int16_t>(m_view.SelectedPort() + 1);
    m_bootImage = LoadBootImage();
    m_currentBlock = BlockRecord{};
}

bool ServiceSession::Form_QueryUnload() {
    if (m_endedAtOnce) {
        return false;  // the quit went out already where it could: nothing more is sent
    }
    if (m_link.Awaiting()) {
        return true;  // a request awaits its reply: the exchange goes on
    }
    if (m_state == SessionState::Ready) {
        ExitRun();
    }
    return false;
}

void ServiceSession::Form_Unload() {
    // Nothing more goes to the phone: waits in progress unwind without touching the line,
    // and work asked for is dropped.
    m_asked.clear();
    m_link.SetEnding();
    m_view.EndProgram();
}

bool ServiceSession::EndAtOnce() {
    if (m_endedAtOnce) {
        return false;
    }
    m_endedAtOnce = true;
    const bool quit = m_loaderRunning && !m_link.Cut();
    if (quit) {
        SendQuit(m_link);
    }
    m_asked.clear();
    m_link.SetEnding();
    return quit;
}

void ServiceSession::Combo3_Click() {
    // Takes effect at the next Init run, which hands the port to the serial control.
    m_portNumber = static_cast<std::int16_t>(m_view.SelectedPort() + 1);
}

void ServiceSession::OnPortLost() {
    // A run going on notices at its next step; with none (the session stands in the ready
    // state) one starts to end the session.
    if (!m_running) {
        Run();
    }
}

QCoro::Task<bool> ServiceSession::Interrupted() {
    if (m_link.Ending()) {
        co_return true;
    }
    if (!m_link.Com().Lost()) {
        co_return false;
    }
    // Only a session going on has a line to lose: the closing steps have not yet run.
    if (m_state != SessionState::Idle) {
        co_await EndLostSession();
    }
    co_return true;
}

QCoro::Task<> ServiceSession::EndLostSession() {
    QString reason = m_link.Com().LostReason();
    if (reason.isEmpty()) {
        reason = QCoreApplication::translate(
            "Session",
            "The connection to the phone was lost. Check the cable and the adapter, then press "
            "Init to start again.");
    }
    co_await ShowPortProblem(reason);
    if (m_link.Ending()) {
        co_return;
    }
    // The phone cannot be told to leave its service mode: the controls go back as after
    // an Exit, without the quit request. The box is disabled before it is emptied, so
    // nothing is sent.
    const bool editing = m_view.IsEnabled(Control::ContrastText);
    DisableContrastControls();
    if (editing) {
        m_view.SetContrastText(QString());
        m_view.SetSliderValue(0);
    }
    ClosingSteps();
}

QCoro::Task<> ServiceSession::ShowPortProblem(const QString& text) {
    co_await m_view.Ask(ErrorMessage(text, QString::fromLatin1(kProgramTitle)));
}

void ServiceSession::DisableContrastControls() {
    m_view.SetEnabled(Control::ReadContrastButton, false);
    m_view.SetEnabled(Control::WriteContrastButton, false);
    m_view.SetEnabled(Control::ContrastSlider, false);
    m_view.SetEnabled(Control::ContrastText, false);
}

}  // namespace velmora
