#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "console/exit_codes.h"
#include "session/block.h"
#include "session/service_start.h"

namespace velmora {

// What the port's device allows this user, asked when an opening failed: a refusal of
// access (77) is told apart from a device that is missing or held by another program (74).
enum class PortAccess { Allowed, Denied, Missing };
PortAccess AccessOfPort(const QString& portEntry);

struct StartFacts {
    StartEnd end = StartEnd::Ready;
    bool interrupted = false;  // SIGINT or SIGTERM arrived
    bool waitRanOut = false;   // --wait ran out during the probe
    PortAccess access = PortAccess::Allowed;
};

// The exit code of a start that did not end Ready; kExitOk for one that did.
int ExitForStart(const StartFacts& facts);

// What a command found and did, for stdout.
struct RunReport {
    QString port;
    BlockRecord block;      // as read (read), as written and read back (write, restore)
    bool written = false;   // a write was committed
    bool verified = false;  // and its read-back matched
};

// The bare value: the contrast as one decimal line.
QByteArray ResultLine(const RunReport& report);

// --json: {"port": ..., "contrast": 32, "block": 5007, "attr": "00", "data": "20 01 ...",
// "written": false, "verified": false}, on one line.
QByteArray ResultJson(const RunReport& report);

// What a command that failed had found and done when it stopped.
struct FailureReport {
    QString port;
    std::optional<BlockRecord> block;  // as the phone last handed it out whole, if it did
    bool written = false;              // a write was committed
    bool verified = false;             // and its read-back matched (a trace lost after it)
    int exitCode = kExitSoftware;
    QString error;  // the message written on stderr
};

// --json of a failure: port, written, "verified": false, "exit", its "meaning" (English, as
// ExitMeaning has it) and "error"; attr, block, contrast and data only with a block.
QByteArray FailureJson(const FailureReport& report);

}  // namespace velmora
