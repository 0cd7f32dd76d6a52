#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

#include "console/adjust_screen.h"
#include "console/adjust_view.h"
#include "console/terminal_keys.h"
#include "console/terminal_mode.h"
#include "form/service_session.h"
#include "session/block.h"

namespace velmora {

class CommandRun;
class Link;

// The value a key of the adjusting screen steps to from value, as the window's slider
// steps (1 for the arrows, 5 for the paging keys, Home and End to the ends), kept within 0
// to the highest contrast; nothing for other keys.
std::optional<int> SteppedValue(Key key, int value);

// How an adjusting session ended.
struct AdjustResult {
    BlockRecord block;         // as the phone holds it: as read, or as read back after a write
    bool written = false;      // a write was committed
    bool verified = false;     // and the last one read back as written
    bool interrupted = false;  // ended by Ctrl+C on the screen, or the terminal hung up
    QString problem;           // the terminal could not be taken; nothing was adjusted
};

// The adjusting screen on the terminal, over the window's session: each key that changes
// the value sets the session's contrast box, so the session's rules hold (one exchange at a
// time; edits made meanwhile go out as one command of the latest value; a write and the
// leaving wait for the exchange going on). The run's lines are shown on the screen while it
// is up, and written on stderr once the terminal is restored.
class AdjustControl final : public QObject {
    Q_OBJECT

public:
    AdjustControl(CommandRun& run, Link& link, const BlockRecord& read);
    ~AdjustControl() override;

    // Takes the terminal and shows the screen; false when the terminal could not be taken.
    bool Start();

    // The session is over and the terminal restored; Finished has come or is on its way.
    bool Done() const { return m_done; }
    const AdjustResult& Result() const { return m_result; }

signals:
    // Raised from the event loop once the adjusting is over.
    void Finished();

private:
    void OnTyped(const QByteArray& bytes);
    void OnKey(const KeyPress& press);
    void OnQuestion(const KeyPress& press);
    void Show(int value);
    // q, Escape or Ctrl+C: asks first when the value shown is not the one stored.
    void AskToLeave(bool interrupt);
    // The end begins: keys count no more, and once the session has no exchange going on,
    // the terminal is restored and Finished raised.
    void Leave(bool interrupt);
    void TryFinish();
    void OnWritten(const CheckedWrite& write);
    int Stored() const;
    void Draw();

    CommandRun& m_run;
    Link& m_link;
    int m_readAtStart = 0;
    AdjustView m_view;
    ServiceSession m_session;
    std::unique_ptr<FullScreenTerminal> m_terminal;
    KeyDecoder m_keys;
    QTimer m_escapeWait;  // an escape byte alone: the Escape key unless a sequence follows
    QTimer m_drawSoon;    // one redraw for all the changes of one turn of the event loop
    QString m_typed;
    QString m_question;
    bool m_questionInterrupts = false;
    QStringList m_lines;  // the run's lines written while the screen is up
    AdjustResult m_result;
    bool m_writing = false;
    bool m_leaving = false;
    bool m_done = false;
};

}  // namespace velmora
