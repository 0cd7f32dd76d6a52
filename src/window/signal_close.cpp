#include "window/signal_close.h"

#include <QMetaObject>
#include <QWidget>

#include "form/service_session.h"
#include "link/link.h"

namespace velmora {

namespace {

// How a shell reports a program ended by a signal.
constexpr int kSignalExitBase = 128;

}  // namespace

SignalClose::SignalClose(QWidget& window, ServiceSession& session, Link& link, QObject* parent)
    : QObject(parent), m_window(window), m_session(session) {
    // The close refused during a wait is tried again once the wait is over, when the work
    // has gone on to its next step (which may be another wait), and once the work is done.
    connect(&link, &Link::WaitOver, this, &SignalClose::TryLater);
    connect(&session, &ServiceSession::Settled, this, &SignalClose::TryLater);
}

void SignalClose::Request(int signalNumber) {
    if (m_signal == 0) {
        m_signal = signalNumber;
    }
    m_pending = true;
    TryClose();
}

void SignalClose::EndAtOnce(int signalNumber) {
    m_session.EndAtOnce();
    Request(signalNumber);
}

int SignalClose::ExitCode(int windowExitCode) const {
    return m_signal != 0 ? kSignalExitBase + m_signal : windowExitCode;
}

void SignalClose::TryLater() {
    if (!m_pending || m_retryQueued) {
        return;
    }
    m_retryQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_retryQueued = false;
            TryClose();
        },
        Qt::QueuedConnection);
}

void SignalClose::TryClose() {
    if (!m_pending) {
        return;
    }
    // close() is the window's close request, as the close box and Ctrl+Q make it; it says
    // whether the window took it.
    if (m_window.close()) {
        m_pending = false;
    }
}

}  // namespace velmora
