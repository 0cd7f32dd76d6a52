#pragma once

#include <QObject>

class QWidget;

namespace velmora {

class Link;
class ServiceSession;

// The window's answer to a signal that ends the session it runs in (SIGTERM at a shutdown,
// SIGHUP at a logout, SIGINT from the terminal that started it): the window's own close
// request, so that the phone in its service mode is first told to leave it and the port is
// closed. While a reply is awaited the window refuses a close; the signal's close is then not
// lost but carried out as soon as the window takes it, after the wait. The program then ends
// with 128 + the signal's number, as a program ended by the signal would.
class SignalClose final : public QObject {
    Q_OBJECT

public:
    SignalClose(QWidget& window, ServiceSession& session, Link& link, QObject* parent = nullptr);

    // A signal arrived (delivered from the event loop).
    void Request(int signalNumber);

    // A signal after which the system ends the program within seconds, whatever it does:
    // the window ends at once rather than wait for a reply. The session sends the quit
    // request first when the phone is in its service mode, every wait ends, and the window's
    // close request is taken at once, with no second quit.
    void EndAtOnce(int signalNumber);

    // Whether a signal asked for the close and it is still to be carried out.
    bool Pending() const { return m_pending; }

    // The program's exit code: 128 + the first signal's number once one came, otherwise
    // the window's own.
    int ExitCode(int windowExitCode) const;

private:
    void TryClose();
    void TryLater();

    QWidget& m_window;
    ServiceSession& m_session;
    int m_signal = 0;
    bool m_pending = false;
    bool m_retryQueued = false;
};

}  // namespace velmora
