#include "console/run_stage.h"

#include <QCoreApplication>

#include "session/status_texts.h"

namespace velmora {

InterruptAction OnInterrupt(RunStage stage) {
    switch (stage) {
        case RunStage::Opening:
        case RunStage::Probing:
            return InterruptAction::CloseNow;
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

RunStage StageOfStatus(const QString& statusText, RunStage current) {
    if (statusText == QLatin1String(status::kScanning)) {
        return RunStage::Probing;
    }
    if (statusText == QLatin1String(status::kSendingBoot)) {
        return RunStage::Uploading;
    }
    if (statusText == QLatin1String(status::kGettingInfo)) {
        return RunStage::InService;
    }
    return current;
}

}  // namespace velmora
