#include "console/commands.h"

#include <QCoreApplication>

#include "console/adjust_run.h"
#include "console/exit_codes.h"
#include "session/block_read.h"
#include "session/boot.h"
#include "session/boot_image.h"
#include "session/live_contrast.h"
#include "session/service_start.h"
#include "session/verified_write.h"

namespace velmora {

namespace {

// The phone keeps its service mode until told to leave it: every run that got the loader
// going ends with the quit request, as long as the line works.
void Leave(Link& link, ConsoleFrontEnd& ui, bool loaderRunning) {
    if (loaderRunning && !link.Cut()) {
        SendQuit(link);
        ui.SetStage(RunStage::Ending);
        ui.Progress(
            QCoreApplication::translate("Console", "quit: the phone leaves its service mode"));
    }
    link.Com().PortOpen(false);
}

// The port went away under the run, or another program that has it open too read the
// phone's answers away. The system's reason is in the trace; in a shell it only names the
// call that failed on the vanished device.
QString LostText(const QString& port, const SerialControl& com, bool committed) {
    const QString lost =
        com.LostToAnotherReader()
            ? QCoreApplication::translate(
                  "Console",
                  "The port %1 is possibly in use by another program as well: the phone's "
                  "answers were read away before this program got them. Close that program (a "
                  "terminal program, ModemManager or brltty), switch the phone off, then run the "
                  "command again.")
                  .arg(port)
            : QCoreApplication::translate("Console",
                                          "The port %1 went away: its cable or USB adapter was "
                                          "unplugged. Plug it in again, switch the phone off, "
                                          "then run the command again.")
                  .arg(port);
    if (!committed) {
        return lost;
    }
    return lost + QLatin1Char(' ') +
           QCoreApplication::translate("Console",
                                       "The commit had gone out, so the phone may hold the new "
                                       "block: run velmora read to see what it holds.");
}

// Asked before the run leaves the phone: a stop says what it did at the stage it came in.
QString StartProblem(const StartResult& start, CommandRun& run, SerialControl& com) {
    switch (start.end) {
        case StartEnd::OpenFailed:
            return start.openError;
        case StartEnd::LineLost:
            return LostText(com.CommPort(), com, false);
        case StartEnd::NoInfo:
            return QCoreApplication::translate(
                "Console",
                "The phone took the loader but did not answer the info request five times. "
                "Switch the phone off and on, then run the command again.");
        case StartEnd::NotConfirmed:
            return QCoreApplication::translate(
                       "Console",
                       "The phone did not confirm the loader (error №%1). Switch the phone off, "
                       "run the command again and switch the phone on.")
                .arg(kNotConfirmedError);
        case StartEnd::Stopped:
            if (run.WaitRanOut() && !run.Interrupted()) {
                return QCoreApplication::translate(
                           "Console",
                           "No phone answered within %1 s. Check the cable and the port, switch "
                           "the phone off, run the command again and switch the phone on.")
                    .arg(run.Line().waitSeconds);
            }
            return InterruptNote(run.FrontEnd().Stage());
        case StartEnd::Ready:
        case StartEnd::Ending:
            break;
    }
    return QCoreApplication::translate("Console", "The session ended.");
}

// How a run on the phone ends, as the stage it ended at decided. RunOnPhone carries it out
// in one place: the quit request, where it goes out, then the message and the exit code.
class RunEnd {
public:
    // A failure: its message for stderr and --json's object, and its exit code. quit: the
    // phone is told to leave its service mode, where the line still works; not after a
    // failure the program cannot go on from, nor where the loader never ran.
    static RunEnd Failed(const QString& problem, int code, bool quit = true) {
        return RunEnd(quit, problem, code, std::nullopt);
    }
    // A failure the stage has told itself: its exit code alone.
    static RunEnd Told(int code) { return RunEnd(true, std::nullopt, code, std::nullopt); }
    // A run that went well: what goes on stdout.
    static RunEnd Done(const RunReport& report) {
        return RunEnd(true, std::nullopt, kExitOk, report);
    }

    bool Quit() const { return m_quit; }

    // The same end with a sentence more after its message, where it has one.
    RunEnd Adding(const QString& sentence) const {
        RunEnd more = *this;
        if (more.m_problem && !sentence.isEmpty()) {
            *more.m_problem += QLatin1Char(' ') + sentence;
        }
        return more;
    }

    // Tells the end, once the phone has been left; the exit code.
    int Tell(CommandRun& run) const {
        if (m_report) {
            return run.Succeed(*m_report);
        }
        return m_problem ? run.Fail(*m_problem, m_code) : m_code;
    }

private:
    RunEnd(bool quit, std::optional<QString> problem, int code, std::optional<RunReport> report)
        : m_quit(quit), m_problem(std::move(problem)), m_code(code), m_report(std::move(report)) {}

    bool m_quit;
    std::optional<QString> m_problem;  // none when told already, or for a run that went well
    int m_code;
    std::optional<RunReport> m_report;
};

// Why a run that reached the service mode stopped early, and with which exit code; none
// while it may go on.
std::optional<RunEnd> Broken(Link& link, CommandRun& run) {
    ConsoleFrontEnd& ui = run.FrontEnd();
    if (link.Com().Lost()) {
        return RunEnd::Failed(LostText(run.Line().port, link.Com(), false), kExitPort, !ui.Ended());
    }
    if (ui.Ended() || link.Ending()) {
        // The program ends without the quit request, as the window does: the phone stays
        // in its service mode until it is switched off.
        const std::optional<MessageSubject>& on = ui.EndedOn();
        const QString problem =
            on ? QCoreApplication::translate(
                     "Console",
                     "The phone gave a wrong answer to %1 (error №%2), so its answers cannot be "
                     "trusted and the command stopped; nothing was written. The phone stays in "
                     "its service mode: switch it off, then run the command again.")
                     .arg(on->request)
                     .arg(on->errorNumber)
               : QCoreApplication::translate(
                     "Console",
                     "The phone's answers cannot be trusted, so the command stopped. Switch the "
                     "phone off, then run the command again.");
        return RunEnd::Failed(problem, kExitProtocol, !ui.Ended());
    }
    if (run.Interrupted()) {
        return RunEnd::Failed(InterruptNote(ui.Stage()), kExitInterrupted, !ui.Ended());
    }
    return std::nullopt;
}

// What the phone holds after a commit it did not acknowledge, as its read-back shows: empty
// when it holds what was written.
QString UnacknowledgedCommit(const BlockRecord& written, const BlockRecord& before,
                             const CheckedWrite& write) {
    if (!write.readBack.whole) {
        return QCoreApplication::translate(
                   "Console",
                   "The phone did not acknowledge the commit of block №%1, and reading it back "
                   "failed: it may hold the old or the new contents. Run `velmora read` to "
                   "see which.")
            .arg(written.Number);
    }
    if (write.Verified()) {
        return {};
    }
    if (write.readBack.block.Data == before.Data) {
        return QCoreApplication::translate(
                   "Console",
                   "The phone did not acknowledge the commit of block №%1 and still holds its "
                   "old contents: nothing was stored.")
            .arg(written.Number);
    }
    return QCoreApplication::translate(
               "Console",
               "The phone did not acknowledge the commit of block №%1, and it holds neither "
               "the old contents nor what was written: %2")
        .arg(written.Number)
        .arg(DifferenceText(written, write.readBack.block.Data));
}

// A command on the phone, stage by stage. Each stage ends the run, or hands what it found
// on to the next one.
class PhoneRun {
public:
    PhoneRun(CommandRun& run, Link& link)
        : m_run(run), m_link(link), m_ui(run.FrontEnd()), m_line(run.Line()) {}

    // The stages in order, up to the one that ends the run.
    QCoro::Task<RunEnd> Stages();

private:
    // The loader and the service mode.
    QCoro::Task<std::optional<RunEnd>> Start();
    // The block as the phone holds it, before anything is written; saved with --save. A
    // read ends here.
    QCoro::Task<std::optional<RunEnd>> ReadFirst();
    // The block to write: the saved one, checked against the phone's, or the phone's with
    // the new value, which the display shows first.
    QCoro::Task<std::optional<RunEnd>> NewContents();
    // The value tried live on the terminal's screen, written there or not; ends the run.
    QCoro::Task<RunEnd> Adjust();
    // The write, its commit and its read-back.
    QCoro::Task<RunEnd> Write();
    // What the write's steps and its read-back say.
    RunEnd Verdict(const CheckedWrite& write);

    CommandRun& m_run;
    Link& m_link;
    ConsoleFrontEnd& m_ui;
    const CommandLine& m_line;
    StartResult m_start;
    ReadResult m_read;
    BlockRecord m_toWrite;
};

QCoro::Task<RunEnd> PhoneRun::Stages() {
    std::optional<RunEnd> end = co_await Start();
    if (!end) {
        end = co_await ReadFirst();
    }
    if (!end) {
        end = co_await NewContents();
    }
    if (end) {
        co_return *end;
    }
    co_return co_await Write();
}

QCoro::Task<std::optional<RunEnd>> PhoneRun::Start() {
    m_run.StartProbe();
    m_start =
        co_await StartService(m_link, m_ui, LoadBootImage(), m_line.port, m_run.StopPressed());
    m_run.EndProbe();
    if (m_start.end != StartEnd::Ready) {
        const QString problem = StartProblem(m_start, m_run, m_link.Com());
        const int code = ExitForStart(
            {m_start.end, m_run.Interrupted(), m_run.WaitRanOut(), AccessOfPort(m_line.port)});
        // A failure the program cannot go on from sends nothing more, the quit included.
        co_return RunEnd::Failed(problem, code, m_start.loaderRunning && !m_ui.Ended());
    }
    m_ui.SetStage(RunStage::InService);
    m_ui.Progress(m_start.fast
                      ? QCoreApplication::translate("Console", "service mode at 115200 baud")
                      : QCoreApplication::translate("Console",
                                                    "service mode at 57600 baud (the phone kept "
                                                    "the speed of its boot ROM)"));
    co_return std::nullopt;
}

QCoro::Task<std::optional<RunEnd>> PhoneRun::ReadFirst() {
    const bool restoring = m_line.command == Command::Restore;
    // (No co_await inside a conditional expression: g++ 12 destroys its result too early.)
    if (restoring) {
        m_read = co_await ReadBlock(m_link, m_ui, m_run.ToRestore().block.Number);
    } else {
        m_read = co_await ReadContrast(m_link, m_ui);
    }
    if (std::optional<RunEnd> broken = Broken(m_link, m_run)) {
        co_return broken;
    }
    if (restoring && m_read.missing) {
        co_return RunEnd::Failed(MissingOnPhone(m_line.restoreFile, m_run.ToRestore()),
                                 kExitBadFile);
    }
    if (!m_read.whole || m_read.outcome != Outcome::Done) {
        const QString why =
            restoring
                ? QCoreApplication::translate("Console", "the phone did not hand it out whole")
                : QCoreApplication::translate("Console",
                                              "the phone did not hand it out whole, or it "
                                              "holds no contrast of 0 to %1")
                      .arg(kMaxContrast);
        co_return RunEnd::Failed(
            QCoreApplication::translate(
                "Console",
                "Block %1 could not be read: %2. Nothing was written. Switch the "
                "phone off, then run the command again (--retries gives a failing "
                "request more rounds).")
                .arg(m_read.block.Number)
                .arg(why),
            kExitProtocol);
    }
    m_run.Seen(m_read.block);
    m_ui.Progress(QCoreApplication::translate("Console", "block %1 read: %2 bytes, contrast %3")
                      .arg(m_read.block.Number)
                      .arg(m_read.block.Data.size())
                      .arg(ContrastOf(m_read.block)));
    if (const int code = m_run.SaveBlock(m_read.block, m_start.infoReply); code != kExitOk) {
        // The save has told what failed.
        co_return RunEnd::Told(code);
    }
    if (m_line.command == Command::Read) {
        co_return RunEnd::Done(RunReport{m_line.port, m_read.block, false, false});
    }
    if (m_line.command == Command::Adjust) {
        co_return co_await Adjust();
    }
    co_return std::nullopt;
}

QCoro::Task<RunEnd> PhoneRun::Adjust() {
    const AdjustResult adjusted = co_await AdjustOnPhone(m_run, m_link, m_read.block);
    if (!adjusted.problem.isEmpty()) {
        co_return RunEnd::Failed(adjusted.problem, kExitUsage);
    }
    if (std::optional<RunEnd> broken = Broken(m_link, m_run)) {
        // What a write on the screen stored before the line failed is told too.
        co_return broken->Adding(StoredBefore(adjusted));
    }
    if (adjusted.interrupted) {
        co_return RunEnd::Failed(AdjustInterrupted(adjusted), kExitInterrupted);
    }
    co_return RunEnd::Done(
        RunReport{m_line.port, adjusted.block, adjusted.written, adjusted.verified});
}

QCoro::Task<std::optional<RunEnd>> PhoneRun::NewContents() {
    m_toWrite = m_read.block;
    if (m_line.command == Command::Restore) {
        const QString mismatch =
            CheckAgainstPhone(m_line.restoreFile, m_run.ToRestore(), m_read.block);
        if (!mismatch.isEmpty()) {
            co_return RunEnd::Failed(mismatch, kExitBadFile);
        }
        m_toWrite = m_run.ToRestore().block;
        co_return std::nullopt;
    }
    // The display shows the new value first, as the window's edit does.
    co_await SetContrast(m_link, m_ui, static_cast<std::int16_t>(m_line.value));
    if (std::optional<RunEnd> broken = Broken(m_link, m_run)) {
        co_return broken;
    }
    m_toWrite.Data[0] = static_cast<char>(m_line.value);
    co_return std::nullopt;
}

QCoro::Task<RunEnd> PhoneRun::Write() {
    m_ui.SetStage(RunStage::Writing);
    // From the commit on, the phone may hold the block: a Ctrl-C then waits for the check.
    const CheckedWrite write =
        co_await WriteAndCheck(m_link, m_ui, m_toWrite, &m_run.StopPressed(),
                               [this] { m_ui.SetStage(RunStage::Committed); });
    if (write.write.Complete()) {
        m_run.Committed();
    }
    if (write.readBack.whole) {
        m_run.Seen(write.readBack.block);
    }
    co_return Verdict(write);
}

RunEnd PhoneRun::Verdict(const CheckedWrite& write) {
    if (write.write.halted) {
        return RunEnd::Failed(InterruptNote(RunStage::Writing), kExitInterrupted);
    }
    if (m_link.Com().Lost()) {
        // The line is gone: nothing more goes on it.
        return RunEnd::Failed(
            LostText(m_line.port, m_link.Com(), m_ui.Stage() == RunStage::Committed), kExitPort,
            false);
    }
    if (!write.write.commitSent) {
        return RunEnd::Failed(QCoreApplication::translate(
                                  "Console",
                                  "The phone did not take the write of block №%1, so no commit was "
                                  "sent: nothing was stored, and the phone keeps its old contents.")
                                  .arg(m_toWrite.Number),
                              kExitProtocol, !m_ui.Ended());
    }
    if (!write.write.committed) {
        // The commit's answer may be what was lost: the block read back tells.
        const QString problem = UnacknowledgedCommit(m_toWrite, m_read.block, write);
        if (!problem.isEmpty()) {
            return RunEnd::Failed(problem, kExitProtocol, !m_ui.Ended());
        }
        m_ui.Problem(QCoreApplication::translate("Console",
                                                 "The phone did not acknowledge the commit of "
                                                 "block №%1, but the block reads back as written.")
                         .arg(m_toWrite.Number));
    }
    m_ui.Progress(QCoreApplication::translate("Console", "block %1 written").arg(m_toWrite.Number));
    if (!write.readBack.whole) {
        return RunEnd::Failed(QCoreApplication::translate(
                                  "Console",
                                  "Block №%1 was written, but reading it back failed: run `velmora "
                                  "read` to see what the phone holds.")
                                  .arg(m_toWrite.Number),
                              kExitProtocol, !m_ui.Ended());
    }
    if (write.firstDifference) {
        return RunEnd::Failed(
            DifferenceText(m_toWrite, write.readBack.block.Data) + QLatin1Char(' ') +
                QCoreApplication::translate("Console",
                                            "Run the command again to write the block once more."),
            kExitProtocol);
    }
    m_ui.Progress(
        QCoreApplication::translate("Console", "block %1 checked: the phone holds what was written")
            .arg(m_toWrite.Number));
    if (m_run.Interrupted()) {
        return RunEnd::Failed(
            QCoreApplication::translate(
                "Console", "Interrupted after the commit: the block was stored and checked."),
            kExitInterrupted);
    }
    return RunEnd::Done(RunReport{m_line.port, m_toWrite, true, true});
}

}  // namespace

QCoro::Task<int> RunOnPhone(CommandRun& run, Link& link) {
    PhoneRun phone(run, link);
    const RunEnd end = co_await phone.Stages();
    // However the stages ended: the quit request where it goes out, then the message and
    // the exit code.
    Leave(link, run.FrontEnd(), end.Quit());
    co_return end.Tell(run);
}

}  // namespace velmora
