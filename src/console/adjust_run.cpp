/*
 * Runs the adjusting screen as one awaitable step and words what the phone is left holding. The
 * coroutine keeps the screen's object in its own frame until the result is copied out; the two
 * texts then judge that result by its verified and written flags.
 */
#include "console/adjust_run.h"

#include <QCoreApplication>
#include <QCoroSignal>

#include "console/outcome.h"

namespace velmora {

QCoro::Task<AdjustResult> AdjustOnPhone(CommandRun& run, Link& link, const BlockRecord& read) {
    AdjustControl control(run, link, read);
    // Finished is awaited only while the session is still going: a signal raised before the await
    // would never resume it.
    if (control.Start() && !control.Done()) {
        co_await qCoro(&control, &AdjustControl::Finished);
    }
    co_return control.Result();
}

QString StoredBefore(const AdjustResult& result) {
    if (!result.verified) {
        return {};
    }
    return QCoreApplication::translate("Adjust", "Contrast %1 was stored and checked before.")
        .arg(ContrastOf(result.block));
}

QString AdjustInterrupted(const AdjustResult& result) {
    // Tested before written, which is also set after a verified write.
    if (result.verified) {
        return QCoreApplication::translate(
                   "Adjust",
                   "Interrupted: the phone left its service mode and keeps contrast "
                   "%1, stored and checked.")
            .arg(ContrastOf(result.block));
    }
    if (result.written) {
        return QCoreApplication::translate(
            "Adjust",
            "Interrupted: the phone left its service mode, but the last write did not read "
            "back as written: run velmora read to see what it holds.");
    }
    return QCoreApplication::translate(
               "Adjust",
               "Interrupted: the phone left its service mode and keeps contrast %1, "
               "as read; nothing was written.")
        .arg(ContrastOf(result.block));
}

}  // namespace velmora
