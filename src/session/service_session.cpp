#include "session/service_session.h"

#include "session/boot_image.h"
#include "session/messages.h"

namespace velmora {

namespace {

// The line settings the window starts with; each Init run sets its own before opening.
constexpr char kLoadSettings[] = "57600,N,8,1";

}  // namespace

ServiceSession::ServiceSession(FormView& view, Link& link, QObject* parent)
    : QObject(parent), m_view(view), m_link(link) {
    connect(&m_link.Com(), &SerialControl::PortLost, this, &ServiceSession::OnPortLost);
}

ServiceSession::HandlerScope::HandlerScope(ServiceSession& session) : m_session(session) {
    ++m_session.m_handlerDepth;
}

ServiceSession::HandlerScope::~HandlerScope() {
    if (--m_session.m_handlerDepth == 0) {
        m_session.RunDeferred();
    }
}

void ServiceSession::Defer(std::function<void()> work) {
    m_deferred.push_back(std::move(work));
}

void ServiceSession::DeferOnce(bool& pending, std::function<void()> work) {
    if (pending) {
        return;
    }
    pending = true;
    Defer([&pending, work = std::move(work)] {
        pending = false;
        work();
    });
}

void ServiceSession::RunDeferred() {
    // Work kept during a wait may itself wait, and keep more work: run until none is left.
    // A line that went away is dealt with first, so that kept work finds the session
    // ended and does nothing.
    ++m_handlerDepth;
    for (;;) {
        Interrupted();
        if (m_deferred.empty() || m_link.Ending()) {
            break;
        }
        std::function<void()> work = std::move(m_deferred.front());
        m_deferred.pop_front();
        work();
    }
    m_deferred.clear();
    --m_handlerDepth;
}

void ServiceSession::Form_Load() {
    HandlerScope scope(*this);
    m_view.SelectPort(0);
    m_view.SetStatusText(QStringLiteral("Ready"));
    m_link.Com().Settings(QString::fromLatin1(kLoadSettings));
    m_portNumber = static_cast<std::int16_t>(m_view.SelectedPort() + 1);
    m_bootImage = LoadBootImage();
    m_currentBlock = BlockRecord{};
}

void ServiceSession::Form_Unload() {
    HandlerScope scope(*this);
    // Nothing more goes to the phone: waits in progress unwind without touching the line,
    // and work kept for later is dropped.
    m_link.SetEnding();
    m_view.EndProgram();
}

void ServiceSession::Combo3_Click() {
    HandlerScope scope(*this);
    // Takes effect at the next Init run, which hands the port to the serial control.
    m_portNumber = static_cast<std::int16_t>(m_view.SelectedPort() + 1);
}

void ServiceSession::OnPortLost() {
    // A handler that is running notices at its next step, or when it finishes; with none
    // running (the session stands idle in the ready state) the session ends now.
    if (m_handlerDepth == 0) {
        HandlerScope scope(*this);
    }
}

bool ServiceSession::Interrupted() {
    if (m_link.Ending()) {
        return true;
    }
    if (!m_link.Com().Lost()) {
        return false;
    }
    if (m_portInUse) {
        EndLostSession();
    }
    return true;
}

void ServiceSession::EndLostSession() {
    m_portInUse = false;
    QString reason = m_link.Com().LostReason();
    if (reason.isEmpty()) {
        reason = QStringLiteral(
            "The connection to the phone was lost. Check the cable and the adapter, then press "
            "Init to start again.");
    }
    ShowPortProblem(reason);
    if (m_link.Ending()) {
        return;
    }
    // The phone cannot be told to leave its service mode: the controls go back as after
    // an Exit, without the quit request. The box is disabled before it is emptied, so
    // nothing is sent.
    const bool editing = m_view.IsEnabled(Control::ContrastText);
    m_view.SetEnabled(Control::ReadContrastButton, false);
    m_view.SetEnabled(Control::WriteContrastButton, false);
    m_view.SetEnabled(Control::ContrastSlider, false);
    m_view.SetEnabled(Control::ContrastText, false);
    if (editing) {
        m_view.SetContrastText(QString());
        m_view.SetSliderValue(0);
    }
    ClosingSteps();
}

void ServiceSession::ShowPortProblem(const QString& text) {
    m_view.ShowMessage(ErrorMessage(text, QString::fromLatin1(kProgramTitle)));
}

}  // namespace velmora
