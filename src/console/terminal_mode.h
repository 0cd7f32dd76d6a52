#pragma once

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

class QSocketNotifier;

namespace velmora {

// Why the program cannot take this terminal full-screen: stdin or stdout is no terminal, or
// TERM names none that takes escape sequences (unset, "dumb"). Empty when it can.
QString TerminalProblem();

// The terminal taken full-screen, for as long as the object lives: its own screen (the
// shell's text comes back afterwards), no cursor, and the keys handed over as they are
// typed, without echo and without the terminal's own meaning of Ctrl+C, Ctrl+Z or Ctrl+S.
// Its modes are put back by Restore, by the destructor, and by a crash (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT, SIGQUIT: a handler puts them back with async-signal-safe calls,
// then the signal takes its course). SIGINT, SIGTERM and SIGHUP are the command's own
// (SignalNotifier): they end the run, which restores the terminal on its way out. One
// instance at a time.
class FullScreenTerminal final : public QObject {
    Q_OBJECT

public:
    FullScreenTerminal();
    ~FullScreenTerminal() override;
    FullScreenTerminal(const FullScreenTerminal&) = delete;
    FullScreenTerminal& operator=(const FullScreenTerminal&) = delete;

    // False when the terminal's modes could not be read or set; nothing was changed then.
    bool Taken() const { return m_taken; }

    // Puts the modes the terminal had back and leaves its own screen; again, does nothing.
    void Restore();

    // Columns and rows, as the terminal reports them (80x24 when it does not).
    QSize Size() const;

    // Draws the lines from the top left, each cut to the width, the rest of the screen
    // cleared.
    void Draw(const QStringList& lines);

signals:
    // Bytes typed, as read from stdin.
    void Typed(const QByteArray& bytes);
    // stdin reached its end or failed: the terminal has gone (a hang-up).
    void Closed();
    // The window changed its size (SIGWINCH).
    void Resized();

private:
    void ReadKeys();
    void ReadResize();

    QSocketNotifier* m_keys = nullptr;
    QSocketNotifier* m_resize = nullptr;
    bool m_taken = false;
};

}  // namespace velmora
