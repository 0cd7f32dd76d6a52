/*
 * Turns an exit code of the command line into an English phrase that says what it means. The
 * phrases are marked for translation under the context "ExitCode" but come back untranslated, so a
 * caller may show them as they are, as FailureJson does for its "meaning" key, or translate them
 * under that same context.
 */
#include "console/exit_codes.h"

#include <QCoreApplication>

namespace velmora {

// The result points at a string literal: it lives as long as the program and must not be freed.
// Keep the phrases to plain ASCII, because FailureJson reads them with fromLatin1 and would garble
// anything encoded in several bytes.
const char* ExitMeaning(int code) {
    // Every code of the enumeration has its case: a new one without it is a warning.
    switch (static_cast<ExitCode>(code)) {
        case kExitOk:
            return QT_TRANSLATE_NOOP("ExitCode",
                                     "done; after a write, only once the block read back "
                                     "matched what was written");
        case kExitUsage:
            return QT_TRANSLATE_NOOP("ExitCode",
                                     "the command line is wrong, or names one file twice "
                                     "(--save, --trace, the file to restore); nothing was "
                                     "opened");
        case kExitBadFile:
            return QT_TRANSLATE_NOOP("ExitCode",
                                     "the file to restore cannot be used: not a regular file, "
                                     "not a saved block, a contrast byte outside 0 to 63, or a "
                                     "block unlike the phone's; nothing was written");
        case kExitNoPhone:
            return QT_TRANSLATE_NOOP("ExitCode", "no phone answered within --wait seconds");
        case kExitSoftware:
            return QT_TRANSLATE_NOOP("ExitCode", "a fault of the program itself");
        case kExitCannotCreate:
            return QT_TRANSLATE_NOOP("ExitCode",
                                     "the --save or --trace file cannot be written completely, "
                                     "or is a device, a FIFO or the port; after a --save that "
                                     "failed, nothing was written to the phone");
        case kExitPort:
            return QT_TRANSLATE_NOOP("ExitCode",
                                     "the port cannot be opened (missing, not a serial port, or "
                                     "in use by another program) or was lost, or stdout cannot "
                                     "be written");
        case kExitProtocol:
            return QT_TRANSLATE_NOOP("ExitCode",
                                     "the phone's answers failed: retries used up, a silent "
                                     "phone, the loader not confirmed, or the block read back "
                                     "differs");
        case kExitPermission:
            return QT_TRANSLATE_NOOP("ExitCode", "no permission to use the port");
        case kExitInterrupted:
            return QT_TRANSLATE_NOOP("ExitCode",
                                     "interrupted by SIGINT (Ctrl-C), SIGTERM or SIGHUP");
    }
    // Reached by a number that has no case, such as 1. The empty string, not null, lets a caller
    // build a QString from the result without a check. A default label in the switch would do the
    // same but would silence the warning about a forgotten case.
    return "";
}

}  // namespace velmora
