#pragma once

#include <QObject>
#include <deque>

#include "form/form_view.h"
#include "link/link.h"
#include "session/block.h"
#include "session/verified_write.h"

namespace velmora {

// The key codes ContrastText_KeyDown steps the value with, one up or down: the codes of the
// arrow keys themselves. Any other code leaves the text as it is.
inline constexpr int kKeyCodeUp = 38;
inline constexpr int kKeyCodeDown = 40;

// The contrast slider's steps, in the window and in the terminal alike: the arrow keys move
// the value by one, the page keys (and, in the window, clicks in the track) by five.
inline constexpr int kContrastSmallStep = 1;
inline constexpr int kContrastLargeStep = 5;

// Where the session stands; the start button's caption follows it.
enum class SessionState {
    Idle,      // "Init": the port is closed
    Starting,  // "Stop": the phone is being brought into its service mode
    Ready,     // "Exit": the service mode answers, the contrast can be edited
};

// The program's logic behind its window: the module state, the service session with the
// phone, and the handlers of the window's events. The window forwards its events here and
// holds no protocol of its own.
//
// One exchange at a time. A handler never waits: what the user asks for is carried out by
// the session's one run of work, in the order asked, each item after the exchange before it
// has ended. Edits of the contrast made meanwhile are merged into one live command of the
// latest value; clicks on a button that starts an exchange, and on Exit, are carried out
// once the exchange they came during is over.
class ServiceSession : public QObject {
    Q_OBJECT

public:
    ServiceSession(FormView& view, Link& link, QObject* parent = nullptr);

    // Handlers of the window's events, called by the window when they happen. None of them
    // waits.
    void Form_Load();
    // Returns true when the close must be refused.
    bool Form_QueryUnload();
    void Form_Unload();
    void Combo3_Click();
    void StartButton_Click();
    void ReadContrastButton_Click();
    void WriteContrastButton_Click();
    void ContrastText_Change();
    void ContrastText_KeyDown(int keyCode);
    void ContrastText_LostFocus();
    void ContrastSlider_Scroll();

    // The program is to end within seconds, whatever it does (the system ends it soon after
    // the console it was started from is closed): the quit request goes out now when the
    // phone runs the loader and the line works, the phone answering the request it is
    // working on first; then every wait ends, the work asked for is dropped and nothing more
    // goes on the line. The window's close request is taken at once after it, without a
    // second quit. True when the quit went out.
    bool EndAtOnce();

    // Another front end has brought the phone into its service mode and read block with
    // the contrast: the session stands ready as after an Init run, its controls live and
    // the value read in the box, without a command sent for it (the phone shows it still).
    void TakeOver(const BlockRecord& block);

    SessionState State() const { return m_state; }
    // Work is in progress: an exchange, a pause or a box is awaited.
    bool Busy() const { return m_running; }

    // Module state, readable by tests.
    std::int16_t PortNumber() const { return m_portNumber; }
    std::int16_t ContrastValue() const { return m_contrastValue; }
    const BlockRecord& CurrentBlock() const { return m_currentBlock; }
    const ByteString& BootImage() const { return m_bootImage; }
    bool StopProcess() const { return m_stopProcess; }
    bool Awaiting() const { return m_link.Awaiting(); }

signals:
    // The run of work has ended and nothing more is asked for.
    void Settled();
    // A write of the contrast went out as far as it got; write tells what the phone holds.
    void Written(const CheckedWrite& write);

private:
    // What the user asked for, in the order asked; each kind at most once.
    enum class Work { Init, ShowContrast, Read, Write, Exit };
    void Ask(Work work);
    QCoro::Task<> Run();
    QCoro::Task<> Do(Work work);
    // Takes a live command asked for meanwhile out of the queue and sends it now.
    QCoro::Task<> ShowAskedContrast();

    // Session control: the runs behind the start button and their steps.
    QCoro::Task<> InitRun();
    void StopPress();
    void ExitRun();
    void ClosingSteps();
    void SetState(SessionState state);
    // The read handler's work; true when the read failed (the session has ended) or the
    // run must not go on.
    QCoro::Task<bool> ReadContrastRun();
    QCoro::Task<> WriteContrastRun();
    // The line and the program's end, checked after every step that waited: true when
    // the run must not go on. A line that went away is reported once and ends the session.
    QCoro::Task<bool> Interrupted();
    QCoro::Task<> EndLostSession();
    void OnPortLost();
    QCoro::Task<> ShowPortProblem(const QString& text);
    void DisableContrastControls();

    FormView& m_view;
    Link& m_link;

    SessionState m_state = SessionState::Idle;
    std::int16_t m_portNumber = 1;
    std::int16_t m_contrastValue = 0;
    bool m_stopProcess = false;
    // The phone runs the loader: from a start that reached it until the session's end.
    bool m_loaderRunning = false;
    bool m_endedAtOnce = false;
    BlockRecord m_currentBlock;
    ByteString m_bootImage;

    std::deque<Work> m_asked;
    bool m_running = false;
};

}  // namespace velmora
