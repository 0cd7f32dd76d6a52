#include "console/commands.h"

#include <QCoreApplication>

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

// Why a run that reached the service mode stopped early, and with which exit code; none
// while it may go on.
std::optional<int> Broken(Link& link, CommandRun& run, QString& problem) {
    if (link.Com().Lost()) {
        problem = LostText(run.Line().port, link.Com(), false);
        return kExitPort;
    }
    if (run.FrontEnd().Ended() || link.Ending()) {
        // The program ends without the quit request, as the window does: the phone stays
        // in its service mode until it is switched off.
        const std::optional<MessageSubject>& on = run.FrontEnd().EndedOn();
        problem =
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
        return kExitProtocol;
    }
    if (run.Interrupted()) {
        problem = InterruptNote(run.FrontEnd().Stage());
        return kExitInterrupted;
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

}  // namespace

QCoro::Task<int> RunOnPhone(CommandRun& run, Link& link) {
    const CommandLine& line = run.Line();
    ConsoleFrontEnd& ui = run.FrontEnd();
    SerialControl& com = link.Com();

    run.StartProbe();
    const StartResult start =
        co_await StartService(link, ui, LoadBootImage(), line.port, run.StopPressed());
    run.EndProbe();
    if (start.end != StartEnd::Ready) {
        const QString problem = StartProblem(start, run, com);
        // A failure the program cannot go on from sends nothing more, the quit included.
        Leave(link, ui, start.loaderRunning && !ui.Ended());
        const int code =
            ExitForStart({start.end, run.Interrupted(), run.WaitRanOut(), AccessOfPort(line.port)});
        co_return run.Fail(problem, code);
    }
    ui.SetStage(RunStage::InService);
    ui.Progress(start.fast
                    ? QCoreApplication::translate("Console", "service mode at 115200 baud")
                    : QCoreApplication::translate("Console",
                                                  "service mode at 57600 baud (the phone kept the "
                                                  "speed of its boot ROM)"));

    // The block as the phone holds it, before anything is written.
    QString problem;
    const bool restoring = line.command == Command::Restore;
    // (No co_await inside a conditional expression: g++ 12 destroys its result too early.)
    ReadResult read;
    if (restoring) {
        read = co_await ReadBlock(link, ui, run.ToRestore().block.Number);
    } else {
        read = co_await ReadContrast(link, ui);
    }
    if (const std::optional<int> code = Broken(link, run, problem)) {
        Leave(link, ui, !ui.Ended());
        co_return run.Fail(problem, *code);
    }
    if (restoring && read.missing) {
        Leave(link, ui, true);
        co_return run.Fail(MissingOnPhone(line.restoreFile, run.ToRestore()), kExitBadFile);
    }
    if (!read.whole || read.outcome != Outcome::Done) {
        Leave(link, ui, true);
        const QString why =
            restoring
                ? QCoreApplication::translate("Console", "the phone did not hand it out whole")
                : QCoreApplication::translate("Console",
                                              "the phone did not hand it out whole, or it "
                                              "holds no contrast of 0 to %1")
                      .arg(kMaxContrast);
        co_return run.Fail(
            QCoreApplication::translate(
                "Console",
                "Block %1 could not be read: %2. Nothing was written. Switch the phone off, "
                "then run the command again (--retries gives a failing request more rounds).")
                .arg(read.block.Number)
                .arg(why),
            kExitProtocol);
    }
    run.Seen(read.block);
    ui.Progress(QCoreApplication::translate("Console", "block %1 read: %2 bytes, contrast %3")
                    .arg(read.block.Number)
                    .arg(read.block.Data.size())
                    .arg(ContrastOf(read.block)));
    if (const int code = run.SaveBlock(read.block, start.infoReply); code != kExitOk) {
        Leave(link, ui, true);
        co_return code;
    }
    if (line.command == Command::Read) {
        Leave(link, ui, true);
        co_return run.Succeed({line.port, read.block, false, false});
    }

    BlockRecord toWrite = read.block;
    if (restoring) {
        const QString mismatch = CheckAgainstPhone(line.restoreFile, run.ToRestore(), read.block);
        if (!mismatch.isEmpty()) {
            Leave(link, ui, true);
            co_return run.Fail(mismatch, kExitBadFile);
        }
        toWrite = run.ToRestore().block;
    } else {
        // The display shows the new value first, as the window's edit does.
        co_await SetContrast(link, ui, static_cast<std::int16_t>(line.value));
        if (const std::optional<int> code = Broken(link, run, problem)) {
            Leave(link, ui, !ui.Ended());
            co_return run.Fail(problem, *code);
        }
        toWrite.Data[0] = static_cast<char>(line.value);
    }

    ui.SetStage(RunStage::Writing);
    // From the commit on, the phone may hold the block: a Ctrl-C then waits for the check.
    const CheckedWrite write = co_await WriteAndCheck(link, ui, toWrite, &run.StopPressed(),
                                                      [&ui] { ui.SetStage(RunStage::Committed); });
    if (write.write.Complete()) {
        run.Committed();
    }
    if (write.readBack.whole) {
        run.Seen(write.readBack.block);
    }
    if (write.write.halted) {
        Leave(link, ui, true);
        co_return run.Fail(InterruptNote(RunStage::Writing), kExitInterrupted);
    }
    if (link.Com().Lost()) {
        Leave(link, ui, false);
        co_return run.Fail(LostText(line.port, link.Com(), ui.Stage() == RunStage::Committed),
                           kExitPort);
    }
    if (!write.write.commitSent) {
        Leave(link, ui, !ui.Ended());
        co_return run.Fail(
            QCoreApplication::translate("Console",
                                        "The phone did not take the write of block №%1, so no "
                                        "commit was sent: nothing was stored, and the phone "
                                        "keeps its old contents.")
                .arg(toWrite.Number),
            kExitProtocol);
    }
    if (!write.write.committed) {
        // The commit's answer may be what was lost: the block read back tells.
        const QString problem = UnacknowledgedCommit(toWrite, read.block, write);
        if (!problem.isEmpty()) {
            Leave(link, ui, !ui.Ended());
            co_return run.Fail(problem, kExitProtocol);
        }
        ui.Problem(QCoreApplication::translate("Console",
                                               "The phone did not acknowledge the commit of "
                                               "block №%1, but the block reads back as written.")
                       .arg(toWrite.Number));
    }
    ui.Progress(QCoreApplication::translate("Console", "block %1 written").arg(toWrite.Number));
    if (!write.readBack.whole) {
        Leave(link, ui, !ui.Ended());
        co_return run.Fail(
            QCoreApplication::translate("Console",
                                        "Block №%1 was written, but reading it back failed: "
                                        "run `velmora read` to see what the phone holds.")
                .arg(toWrite.Number),
            kExitProtocol);
    }
    if (write.firstDifference) {
        Leave(link, ui, true);
        co_return run.Fail(
            DifferenceText(toWrite, write.readBack.block.Data) + QLatin1Char(' ') +
                QCoreApplication::translate("Console",
                                            "Run the command again to write the block once more."),
            kExitProtocol);
    }
    ui.Progress(
        QCoreApplication::translate("Console", "block %1 checked: the phone holds what was written")
            .arg(toWrite.Number));
    Leave(link, ui, true);
    if (run.Interrupted()) {
        co_return run.Fail(
            QCoreApplication::translate("Console",
                                        "Interrupted after the commit: the block was stored "
                                        "and checked."),
            kExitInterrupted);
    }
    co_return run.Succeed({line.port, toWrite, true, true});
}

}  // namespace velmora
