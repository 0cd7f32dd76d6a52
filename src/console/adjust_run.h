#pragma once

#include <QCoroTask>

#include "console/adjust_control.h"

namespace velmora {

class CommandRun;
class Link;

// adjust, once the phone is in its service mode and read has been read whole: the screen
// on the terminal until the user leaves it, the line is lost, the session ends the program
// or a signal comes. The terminal is restored when it completes; the quit request is the
// command's to send.
QCoro::Task<AdjustResult> AdjustOnPhone(CommandRun& run, Link& link, const BlockRecord& read);

// What the phone keeps, for the last line of an adjusting that did not end well: "Contrast
// 40 was stored and checked before." after a write that was, else empty.
QString StoredBefore(const AdjustResult& result);

// The last line after Ctrl+C on the screen (or a terminal that hung up).
QString AdjustInterrupted(const AdjustResult& result);

}  // namespace velmora
