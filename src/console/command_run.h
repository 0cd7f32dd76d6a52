#pragma once

#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "console/block_file.h"
#include "console/command_line.h"
#include "console/console_front_end.h"
#include "console/outcome.h"
#include "console/signal_notifier.h"
#include "link/line_trace.h"
#include "link/link.h"

namespace velmora {

// A message's bytes for stdout and stderr: the user's locale's on Linux; UTF-8 on Windows,
// whose console is switched to it as the program starts (its ANSI code page lacks "№" and
// most names).
QByteArray ConsoleBytes(const QString& text);

// Writes a text to stdout or stderr and flushes it: as ConsoleBytes to a file or a pipe, as
// the console's own characters to a Windows console. False when it cannot be written.
bool WriteText(std::FILE* stream, const QString& text);

// stdout as the program writes it: each text flushed at once and checked. The first failure
// is kept; the writes after it are tried as well.
class StandardOutput {
public:
    void Write(const QString& text);
    // Flushes once more; empty while everything reached stdout, else the system's reason.
    QString Problem();

private:
    int m_error = 0;
};

// One command from the shell, around its session: what is checked before the port is
// opened, the front end, the trace, the signals, --wait, and what goes on stdout at the end.
class CommandRun {
public:
    using Sink = ConsoleFrontEnd::Sink;

    // out takes stdout's text as it is; err takes stderr's lines without their line break.
    CommandRun(const CommandLine& line, Sink out, Sink err);
    ~CommandRun();

    // Every check that comes before the port: the files named being one file (64), the
    // trace file (73), the file to restore (65), the folder of --save (73). kExitOk when the
    // command may go on.
    int Prepare();

    // The run is over with exitCode: the trace is written out, synced and closed, then
    // --json's object of a run that went well goes to stdout. A trace that could not be
    // written whole, or stdout that could not (stdoutProblem gives the system's reason once
    // everything is out), is told on stderr; a run that went well then ends with 73 for the
    // trace (its object a failure's, that says so) or 74 for stdout, a run that failed keeps
    // its own code. The code to exit with.
    int Finish(int exitCode, const std::function<QString()>& stdoutProblem);

    const CommandLine& Line() const { return m_line; }
    ConsoleFrontEnd& FrontEnd() { return m_frontEnd; }
    LineTrace& Trace() { return m_trace; }
    bool Tracing() const { return m_trace.IsOpen(); }
    const SavedBlock& ToRestore() const { return m_restore; }

    // The probe begins: --wait starts to run, and the prompt counts down.
    void StartProbe();
    // The probe is over: the boot ROM answered (the front end's stage moves past Probing,
    // which calls this), or the start ended.
    void EndProbe();
    bool WaitRanOut() const { return m_waitRanOut; }
    bool Interrupted() const { return m_signals && m_signals->Count() > 0; }

    // The line the run goes over, while it exists: a second signal ends the run through it
    // at once.
    void Attach(Link* link) { m_link = link; }
    // A second signal ended the run at once: the run unwinds and ends with 130.
    bool EndedAtOnce() const { return m_endedAtOnce; }

    // Called after each SIGINT, SIGTERM or SIGHUP has been dealt with, for a command that
    // waits on its user rather than on the phone.
    void OnInterrupt(std::function<void()> listener) { m_onInterrupt = std::move(listener); }

    // Set by a signal or by --wait running out: the session's Stop press.
    const bool& StopPressed() const { return m_stopPressed; }

    // Saves the block as read to --save (before anything is written); kExitOk, or 73.
    int SaveBlock(const BlockRecord& block, const ByteString& infoReply);

    // Prints the value on stdout, or keeps --json's object for the end (Finish), and returns
    // kExitOk.
    int Succeed(const RunReport& report);

    // What the run has found and done so far, for --json's object if it fails: the block as
    // the phone handed it out whole (before the write, then as read back), the commit.
    void Seen(const BlockRecord& block) { m_seen = block; }
    void Committed() { m_committed = true; }

    // Writes the problem on stderr (unless a signal's note said it already), prints --json's
    // object of the failure on stdout, flushes the trace and returns the exit code; 130 after
    // a second signal, whatever the run unwound with.
    int Fail(const QString& problem, int exitCode);

private:
    void OnSignal(int signalNumber);
    // The second signal, or one after which the system ends the program shortly: the quit
    // request now, where the loader runs and the line works, then every wait ends at once
    // and nothing more goes on the line.
    void EndAtOnce(AtOnceCause cause);

    CommandLine m_line;
    Sink m_out;
    Sink m_err;
    ConsoleFrontEnd m_frontEnd;
    LineTrace m_trace;
    SavedBlock m_restore;
    std::unique_ptr<SignalNotifier> m_signals;
    Link* m_link = nullptr;
    std::function<void()> m_onInterrupt;
    QTimer m_waitTimer;
    QTimer m_promptTimer;
    QString m_signalNote;  // what the last signal was told it does, as written on stderr
    std::optional<BlockRecord> m_seen;
    std::optional<RunReport> m_result;  // --json's object of a run that went well, not out yet
    bool m_committed = false;
    bool m_stopPressed = false;
    bool m_waitRanOut = false;
    bool m_endedAtOnce = false;
};

// Runs a command of the shell under the QCoreApplication that exists; its exit code.
int RunCommand(const CommandLine& line);

}  // namespace velmora
