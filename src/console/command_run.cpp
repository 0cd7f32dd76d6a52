#include "console/command_run.h"

#include <QCoreApplication>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#include <qt_windows.h>
#endif

#include "console/commands.h"
#include "console/exit_codes.h"
#include "console/file_checks.h"
#include "console/outcome.h"
#include "console/terminal_mode.h"
#include "link/com.h"
#include "link/precise_timer.h"
#include "link/traced_control.h"
#include "session/service_start.h"

namespace velmora {

namespace {

// How often the prompt to switch the phone on is written again while the probe goes on: a
// bench's log shows the time left without a line every second.
constexpr int kPromptRepeatMs = 10 * kMsPerSecond;

}  // namespace

QByteArray ConsoleBytes(const QString& text) {
#ifdef Q_OS_WIN
    return text.toUtf8();
#else
    return text.toLocal8Bit();
#endif
}

bool WriteText(std::FILE* stream, const QString& text) {
#ifdef Q_OS_WIN
    // A console takes the text as UTF-16: the C library would pass the UTF-8 bytes through
    // its own ANSI code page on the way (Wine's does), which garbles all but ASCII.
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode)) {
        std::fflush(stream);
        const std::wstring wide = text.toStdWString();
        DWORD written = 0;
        return ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                               nullptr) != 0;
    }
#endif
    return std::fputs(ConsoleBytes(text).constData(), stream) >= 0 && std::fflush(stream) == 0;
}

void StandardOutput::Write(const QString& text) {
    errno = 0;
    if (!WriteText(stdout, text) && m_error == 0) {
        m_error = errno != 0 ? errno : EIO;
    }
}

QString StandardOutput::Problem() {
    errno = 0;
    if ((std::fflush(stdout) != 0 || std::ferror(stdout) != 0) && m_error == 0) {
        m_error = errno != 0 ? errno : EIO;
    }
    return m_error == 0 ? QString() : SystemError(m_error);
}

CommandRun::CommandRun(const CommandLine& line, Sink out, Sink err)
    : m_line(line),
      m_out(std::move(out)),
      m_err(std::move(err)),
      m_frontEnd(m_err, line.quiet, line.retries) {
    m_waitTimer.setSingleShot(true);
    m_waitTimer.setTimerType(Qt::CoarseTimer);
    QObject::connect(&m_waitTimer, &QTimer::timeout, [this] {
        m_waitRanOut = true;
        m_stopPressed = true;
        m_trace.Note(QStringLiteral("--wait ran out: no boot ROM answered"));
    });
    // --wait is for the probe only: once the boot ROM has answered, the start goes on.
    m_frontEnd.OnStage([this](RunStage stage) {
        if (stage != RunStage::Opening && stage != RunStage::Probing) {
            EndProbe();
        }
    });
    m_promptTimer.setInterval(kPromptRepeatMs);
    QObject::connect(&m_promptTimer, &QTimer::timeout, [this] { m_frontEnd.RepeatGuidance(); });
}

CommandRun::~CommandRun() {
    m_trace.Finish();
}

int CommandRun::Prepare() {
    // adjust takes the terminal: without one it ends before anything is opened.
    if (m_line.command == Command::Adjust) {
        if (const QString problem = TerminalProblem(); !problem.isEmpty()) {
            m_frontEnd.Problem(problem);
            return kExitUsage;
        }
    }
    // The names were compared as the command line was read; here the files themselves, so
    // that a link or a second name of a file counts too. Nothing is opened before.
    // A clash is a wrong command line, as one of the names would be: told on stderr alone,
    // without --json's object.
    if (const QString clash = FileClash(m_line, SameFile); !clash.isEmpty()) {
        m_frontEnd.Problem(clash);
        return kExitUsage;
    }
    if (!m_line.traceFile.isEmpty()) {
        const QString problem =
            OutputTargetProblem(QStringLiteral("--trace"), m_line.traceFile, m_line.port);
        if (!problem.isEmpty()) {
            return Fail(problem, kExitCannotCreate);
        }
        if (!m_trace.Open(m_line.traceFile, ProgramAndVersion())) {
            return Fail(m_trace.Error(), kExitCannotCreate);
        }
    }
    if (m_line.command == Command::Restore) {
        const BlockFileRead read = LoadBlockFile(m_line.restoreFile);
        if (!read.error.isEmpty()) {
            return Fail(read.error, kExitBadFile);
        }
        m_restore = read.saved;
    }
    if (!m_line.saveFile.isEmpty()) {
        const QString problem = CheckSaveTarget(m_line.saveFile, m_line.port);
        if (!problem.isEmpty()) {
            return Fail(problem, kExitCannotCreate);
        }
    }
    m_signals = std::make_unique<SignalNotifier>();
    QObject::connect(m_signals.get(), &SignalNotifier::Interrupted,
                     [this](int signalNumber) { OnSignal(signalNumber); });
    return kExitOk;
}

void CommandRun::StartProbe() {
    const int waitMs = m_line.waitSeconds * kMsPerSecond;
    // The session asks the user to switch the phone on; the prompt counts down to --wait.
    m_frontEnd.StartProbeClock(QDeadlineTimer(waitMs));
    m_waitTimer.start(waitMs);
    m_promptTimer.start();
}

void CommandRun::EndProbe() {
    m_waitTimer.stop();
    m_promptTimer.stop();
    m_frontEnd.SetGuidance({});
}

int CommandRun::SaveBlock(const BlockRecord& block, const ByteString& infoReply) {
    if (m_line.saveFile.isEmpty()) {
        return kExitOk;
    }
    SavedBlock saved;
    saved.block = block;
    saved.infoReply = infoReply;
    saved.port = m_line.port;
    saved.savedAt = QDateTime::currentDateTimeUtc();
    const QString problem = SaveBlockFile(m_line.saveFile, saved);
    if (!problem.isEmpty()) {
        return Fail(problem + QLatin1Char(' ') +
                        QCoreApplication::translate("Console", "Nothing was written to the phone."),
                    kExitCannotCreate);
    }
    m_frontEnd.Progress(QCoreApplication::translate("Console", "block %1 saved to %2")
                            .arg(block.Number)
                            .arg(m_line.saveFile));
    return kExitOk;
}

int CommandRun::Succeed(const RunReport& report) {
    if (m_line.json) {
        m_result = report;
    } else {
        m_out(QString::fromUtf8(ResultLine(report)));
    }
    m_trace.Flush();
    return kExitOk;
}

int CommandRun::Fail(const QString& problem, int exitCode) {
    // Ended at once by a second signal: what the run unwound with says nothing more than the
    // note written then.
    if (m_endedAtOnce) {
        exitCode = kExitInterrupted;
    } else if (problem != m_signalNote) {
        // A run ended by a signal usually ends as the note written when the signal came said.
        m_frontEnd.Problem(problem);
    }
    if (m_line.json) {
        // After a second signal stderr's last word is the note written then.
        const QString error = m_endedAtOnce ? m_signalNote : problem;
        m_out(QString::fromUtf8(
            FailureJson({m_line.port, m_seen, m_committed, false, exitCode, error})));
    }
    m_trace.Note(QStringLiteral("exit %1: %2").arg(exitCode).arg(problem));
    m_trace.Flush();
    return exitCode;
}

int CommandRun::Finish(int exitCode, const std::function<QString()>& stdoutProblemOf) {
    int code = exitCode;
    // The trace goes on after a write of it failed: the session comes to its end as it
    // would have, the phone left out of its service mode, and the trace's loss is told then.
    if (!m_trace.Finish()) {
        m_frontEnd.Problem(m_trace.Error());
        code = code == kExitOk ? kExitCannotCreate : code;
    }
    // --json's object goes out once the trace is known whole, so that it tells the code the
    // command ends with; the phone's result stands either way.
    if (m_result) {
        const RunReport& r = *m_result;
        m_out(QString::fromUtf8(
            code == kExitOk
                ? ResultJson(r)
                : FailureJson({r.port, r.block, r.written, r.verified, code, m_trace.Error()})));
        m_result.reset();
    }
    const QString stdoutProblem = stdoutProblemOf();
    if (!stdoutProblem.isEmpty()) {
        const QString problem =
            QCoreApplication::translate("Console",
                                        "The result cannot be written to stdout: %1. Send "
                                        "stdout to a file or a program that takes it; `velmora "
                                        "read` shows what the phone holds.")
                .arg(stdoutProblem);
        m_frontEnd.Problem(problem);
        m_trace.Note(QStringLiteral("stdout: %1").arg(stdoutProblem));
        code = code == kExitOk ? kExitPort : code;
    }
    return code;
}

void CommandRun::OnSignal(int signalNumber) {
    m_stopPressed = true;
    m_trace.Note(QStringLiteral("signal %1").arg(signalNumber));
    m_trace.Flush();
    if (m_link != nullptr && EndsTheProgramSoon(signalNumber)) {
        EndAtOnce(AtOnceCause::ConsoleClosed);
    } else if (m_link != nullptr && m_signals->Count() > 1) {
        EndAtOnce(AtOnceCause::SecondSignal);
    } else {
        m_signalNote = InterruptNote(m_frontEnd.Stage());
        m_frontEnd.Problem(m_signalNote);
    }
    if (m_onInterrupt) {
        m_onInterrupt();
    }
}

void CommandRun::EndAtOnce(AtOnceCause cause) {
    if (m_endedAtOnce) {
        return;
    }
    m_endedAtOnce = true;
    const RunStage stage = m_frontEnd.Stage();
    const bool quit = LeavesServiceMode(stage) && !m_link->Cut();
    if (quit) {
        // The phone answers the request it is working on first, then takes the quit.
        SendQuit(*m_link);
        m_frontEnd.SetStage(RunStage::Ending);
        m_trace.Note(QStringLiteral("ended at once: the quit request sent"));
    }
    m_signalNote = EndedAtOnceNote(stage, quit, cause);
    m_frontEnd.Problem(m_signalNote);
    // Every wait returns now; the run unwinds without sending anything more and closes the
    // port, the quit's bytes drained first.
    m_link->SetEnding();
}

int RunCommand(const CommandLine& line) {
    StandardOutput out;
    CommandRun run(
        line, [&out](const QString& text) { out.Write(text); },
        [](const QString& text) { WriteText(stderr, text + QLatin1Char('\n')); });
    // After SIGHUP the terminal may be gone: writing progress to it must fail with an error,
    // not end the process before the phone has been told to leave its service mode.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    if (const int code = run.Prepare(); code != kExitOk) {
        return run.Finish(code, [&out] { return out.Problem(); });
    }
    // The line goes before the run finishes, so that the trace holds its last events.
    std::optional<int> exitCode;
    {
        Com com;
        TracedControl traced(com, run.Trace());
        PreciseTimer timer;
        Link link(run.Tracing() ? static_cast<SerialControl&>(traced) : com, timer);
        FollowWaits(run.Trace(), link);
        run.Attach(&link);

        // The event loop is the only loop: the run awaits the phone from it, and ends it.
        QCoro::connect(RunOnPhone(run, link), &link, [&exitCode, &run](int code) {
            exitCode = run.EndedAtOnce() ? kExitInterrupted : code;
            QCoreApplication::exit(code);
        });
        if (!exitCode) {
            QCoreApplication::exec();
        }
        run.Attach(nullptr);
    }
    return run.Finish(exitCode.value_or(kExitSoftware), [&out] { return out.Problem(); });
}

}  // namespace velmora
