#pragma once

#include <QObject>

class QSocketNotifier;
class QWinEventNotifier;

namespace velmora {

// Turns SIGINT, SIGTERM and SIGHUP into a Qt signal on the event loop, so that a Ctrl-C
// during a command, a shutdown or a session that ends (a terminal closed, an SSH connection
// dropped) is handled between two steps of the session, never inside one. The handler only
// writes the signal's number into a pipe (the one thing a signal handler may safely do);
// the event loop reads it and raises Interrupted. One instance at a time; the handlers the
// process had before are put back when it is destroyed; a signal the process was started
// with ignored stays ignored.
class SignalNotifier final : public QObject {
    Q_OBJECT

public:
    explicit SignalNotifier(QObject* parent = nullptr);
    ~SignalNotifier() override;

    // False when the handlers could not be set up (no pipe); signals then act as usual.
    bool Installed() const { return m_notifier != nullptr; }

    // Signals received so far.
    int Count() const { return m_count; }

signals:
    // SIGINT, SIGTERM or SIGHUP arrived; raised from the event loop, once per signal.
    void Interrupted(int signalNumber);

private:
    void Drain();

    // What the event loop watches: the pipe on Linux; on Windows the event that the
    // console's Ctrl+C, Ctrl+Break and close set (signal_notifier_win.cpp).
#ifdef Q_OS_WIN
    using Notifier = QWinEventNotifier;
#else
    using Notifier = QSocketNotifier;
#endif
    Notifier* m_notifier = nullptr;
    int m_count = 0;
};

// Whether the system ends the program within seconds of this signal, so that a run ends at
// once rather than finish the step it is in: on Windows the console's close (SIGTERM here),
// 5 s after which the program is ended at the latest. On Linux none: a shutdown waits far
// longer after its SIGTERM.
bool EndsTheProgramSoon(int signalNumber);

}  // namespace velmora
