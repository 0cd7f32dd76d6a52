/*
 * Decides, from how far a run has come, what an interrupt does and what the user is told about the
 * state of the phone. The stage is worked out from the session's status texts by StageOfStatus or
 * set directly through the front end. OnInterrupt turns it into an action and InterruptNote into
 * the words for that action, while EndedAtOnceNote has the words for an end that waits for nothing
 * more. The functions keep no state, so their answers are only as right as the stage they are
 * given.
 */
#include "console/run_stage.h"

#include <QCoreApplication>

#include "session/status_texts.h"

namespace velmora {

// The dividing line is the commit. Before it a run can be dropped with nothing stored; after it
// the phone may already hold the new block, so the check has to be finished before the run ends.
InterruptAction OnInterrupt(RunStage stage) {
    switch (stage) {
        case RunStage::Opening:
        case RunStage::Probing:
            return InterruptAction::CloseNow;
        // Uploading shares the action of InService because more than probes has gone to the phone
        // by then, and just closing the port would leave it part way through the start.
        case RunStage::Uploading:
        case RunStage::InService:
            return InterruptAction::StopThenQuit;
        case RunStage::Writing:
            return InterruptAction::NoCommitThenQuit;
        case RunStage::Committed:
            return InterruptAction::FinishCheck;
        case RunStage::Ending:
            return InterruptAction::CarryOn;
    }
    return InterruptAction::CarryOn;
}

// The switch is on the action, not the stage, so the words follow what OnInterrupt decides. Stages
// that share an action share its text: moving a stage to another action changes its message too,
// and the text must hold for each stage that leads to it.
QString InterruptNote(RunStage stage) {
    switch (OnInterrupt(stage)) {
        case InterruptAction::CloseNow:
            return QCoreApplication::translate(
                "Console",
                "Interrupted before the phone answered: only probes were "
                "sent, and the port is closed.");
        case InterruptAction::StopThenQuit:
            return QCoreApplication::translate(
                "Console",
                "Interrupted: stopping at the next step and taking the "
                "phone out of its service mode. Nothing was written.");
        case InterruptAction::NoCommitThenQuit:
            return QCoreApplication::translate(
                "Console",
                "Interrupted before the commit: nothing was stored in the "
                "phone. Taking it out of its service mode.");
        case InterruptAction::FinishCheck:
            return QCoreApplication::translate(
                "Console",
                "Interrupted after the commit: the block may be stored, so "
                "the check is finished first.");
        case InterruptAction::CarryOn:
            return QCoreApplication::translate(
                "Console", "Interrupted while ending: the port is being closed.");
    }
    return {};
}

// The stages that give true are the same three for which EndedAtOnceNote looks at quitSent, so
// change both together. Uploading gives false although OnInterrupt answers it with StopThenQuit:
// the loader is not confirmed yet.
bool LeavesServiceMode(RunStage stage) {
    switch (stage) {
        case RunStage::InService:
        case RunStage::Writing:
        case RunStage::Committed:
            return true;
        case RunStage::Opening:
        case RunStage::Probing:
        case RunStage::Uploading:
        case RunStage::Ending:
            break;
    }
    return false;
}

// The cause picks the opening words, and quitSent picks between saying that the phone was told to
// leave its service mode and asking the user to switch it off and on. Each combination has its
// whole text as a literal inside translate, which lets the translation tools find it and gives
// translators full sentences; joining pieces at run time would lose both.
QString EndedAtOnceNote(RunStage stage, bool quitSent, AtOnceCause cause) {
    // The console's close: the system ends the program within seconds, whatever it does.
    const bool closed = cause == AtOnceCause::ConsoleClosed;
    switch (stage) {
        case RunStage::Opening:
        case RunStage::Probing:
            return closed ? QCoreApplication::translate(
                                "Console",
                                "The console was closed: ending at once. Only probes were sent.")
                          : QCoreApplication::translate(
                                "Console",
                                "Interrupted again: ending at once. Only probes were sent.");
        // quitSent is not looked at here: with the loader unconfirmed, the advice to switch the
        // phone off and on is given either way.
        case RunStage::Uploading:
            return closed ? QCoreApplication::translate(
                                "Console",
                                "The console was closed: ending at once, before the phone "
                                "confirmed its loader. Switch the phone off and on before the "
                                "next run.")
                          : QCoreApplication::translate(
                                "Console",
                                "Interrupted again: ending at once, before the phone confirmed its "
                                "loader. Switch the phone off and on before the next run.");
        // Both stages promise that nothing was stored. That holds only if the stage becomes
        // Committed no later than the commit goes out; a change made after it would leave a moment
        // in which this text is false.
        case RunStage::InService:
        case RunStage::Writing:
            if (closed) {
                return quitSent ? QCoreApplication::translate(
                                      "Console",
                                      "The console was closed: ending at once. Nothing was stored "
                                      "in the phone; it was told to leave its service mode.")
                                : QCoreApplication::translate(
                                      "Console",
                                      "The console was closed: ending at once. Nothing was stored "
                                      "in the phone; the line is lost, so it may still be in its "
                                      "service mode: switch it off and on.");
            }
            return quitSent ? QCoreApplication::translate(
                                  "Console",
                                  "Interrupted again: ending at once. Nothing was stored in "
                                  "the phone; it was told to leave its service mode.")
                            : QCoreApplication::translate(
                                  "Console",
                                  "Interrupted again: ending at once. Nothing was stored in "
                                  "the phone; the line is lost, so it may still be in its "
                                  "service mode: switch it off and on.");
        // The text claims neither that the block was stored nor that it was not, since the
        // read-back that would settle it has not finished. Both variants therefore send the user
        // to `velmora read`, and with the line lost the phone has to be switched off and on first.
        case RunStage::Committed:
            if (closed) {
                return quitSent ? QCoreApplication::translate(
                                      "Console",
                                      "The console was closed: ending at once, before the block "
                                      "written was checked. The phone was told to leave its "
                                      "service mode and may hold the new block: run `velmora "
                                      "read` to see what it holds.")
                                : QCoreApplication::translate(
                                      "Console",
                                      "The console was closed: ending at once, before the block "
                                      "written was checked; the line is lost. The phone may hold "
                                      "the new block: switch it off and on, then run `velmora "
                                      "read`.");
            }
            return quitSent ? QCoreApplication::translate(
                                  "Console",
                                  "Interrupted again: ending at once, before the block written "
                                  "was checked. The phone was told to leave its service mode "
                                  "and may hold the new block: run `velmora read` to see what "
                                  "it holds.")
                            : QCoreApplication::translate(
                                  "Console",
                                  "Interrupted again: ending at once, before the block written "
                                  "was checked; the line is lost. The phone may hold the new "
                                  "block: switch it off and on, then run `velmora read`.");
        case RunStage::Ending:
            break;
    }
    // Reached by Ending, and by a value without a case. Nothing is said of the phone here, only of
    // the port.
    return closed ? QCoreApplication::translate(
                        "Console", "The console was closed: ending at once; the port is closed.")
                  : QCoreApplication::translate(
                        "Console", "Interrupted again: ending at once; the port is closed.");
}

// Texts are compared whole with the session's constants, so one with anything added to it leaves
// the stage as it was. Writing and Committed are never derived here: they come back only as the
// current stage passed in, and have to be set by SetStage.
RunStage StageOfStatus(const QString& statusText, RunStage current) {
    // The current stage is a fallback and not a guard: a scanning text gives Probing even when the
    // run was already InService, so a new scan moves the stage back.
    if (statusText == QLatin1String(status::kScanning)) {
        return RunStage::Probing;
    }
    if (statusText == QLatin1String(status::kSendingBoot)) {
        return RunStage::Uploading;
    }
    // This text comes once the loader is accepted, and from here on LeavesServiceMode gives true.
    if (statusText == QLatin1String(status::kGettingInfo)) {
        return RunStage::InService;
    }
    // Other texts, such as the one for a ready service mode, keep the stage; SetStage then sees no
    // change and does not call its listener.
    return current;
}

}  // namespace velmora
