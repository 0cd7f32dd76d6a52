#pragma once

#include <QString>

namespace velmora {

// Where a command stands on the line; it decides what a Ctrl-C may still do.
enum class RunStage {
    Opening,    // the port not yet open, or opening
    Probing,    // probes for the boot ROM: nothing but 55 bytes has gone out
    Uploading,  // the boot ROM answered: the loader goes out, its confirmation awaited
    InService,  // the loader runs: info, speed change, the read, the live command
    Writing,    // a write under way, its commit not sent
    Committed,  // the commit has gone out, then the read-back: the phone may hold the block
    Ending,     // the quit sent, the port closing
};

// What a first SIGINT, SIGTERM or SIGHUP does.
enum class InterruptAction {
    CloseNow,          // close the port at once; nothing more goes on the line
    StopThenQuit,      // stop at the next step; the quit goes out once the loader runs
    NoCommitThenQuit,  // no further chunk and no commit; the quit; nothing was stored
    FinishCheck,       // the block may be stored: finish its read-back, then the quit
    CarryOn,           // the run is ending anyway
};

InterruptAction OnInterrupt(RunStage stage);

// The line for stderr that says what the interrupt left behind.
QString InterruptNote(RunStage stage);

// A second signal ends the run at once. The stages where the loader runs and the quit
// request is then sent first (when the line works).
bool LeavesServiceMode(RunStage stage);

// What ended a run at once: a second signal, or the console's close on Windows, after which
// the system ends the program within seconds.
enum class AtOnceCause { SecondSignal, ConsoleClosed };

// The line for stderr when the run was ended at once at `stage`; quitSent says whether the
// quit request went out.
QString EndedAtOnceNote(RunStage stage, bool quitSent, AtOnceCause cause);

// The stage a status text of the session announces; `current` for other texts.
RunStage StageOfStatus(const QString& statusText, RunStage current);

}  // namespace velmora
