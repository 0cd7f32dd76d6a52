#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::phone {

// The exchanges of the phone that a misbehaviour can be aimed at.
enum class Step {
    Boot,       // the boot ROM's answer to the probe
    Info,       // InfoQuery
    Speed,      // SpeedQuery
    Contrast,   // SetContrastQuery
    BlockInfo,  // BlockInfoQuery
    BlockData,  // BlockDataQuery
    WriteInfo,  // WBlockInfoQuery
    WriteData,  // WBlockDataQuery
    Commit,     // WBlockOKQuery
};
inline constexpr int kStepCount = 9;

// "boot", "info", "speed", "contrast", "block-info", "block-data", "write-info",
// "write-data", "commit".
QString StepName(Step step);
std::optional<Step> StepFromName(const QString& name);
QStringList StepNames();

// Ways of answering wrongly.
enum class Fault {
    Silent,        // no answer at all; the request is not acted on
    WrongKind,     // the frame kind is changed (check and trailer made to fit)
    WrongCmd,      // the command byte is changed (check and trailer made to fit)
    WrongTrailer,  // the last byte is changed
    WrongCheck,    // the header check byte is changed (trailer made to fit)
    Short,         // a well-formed reply that carries less than it should
    StopAfter,     // the reply stops after a number of bytes
    Busy,          // busy replies 0x50 go before the real one
    Forget,        // the commit is answered as done, but the block is not stored
};

QString FaultName(Fault fault);

// Which faults make sense for which step.
bool FaultFits(Fault fault, Step step);

// A fault aimed at the first `count` requests of a step (every one with kEveryRequest).
inline constexpr int kEveryRequest = -1;
struct StepFault {
    Step step = Step::Info;
    Fault fault = Fault::Silent;
    int count = kEveryRequest;
    int amount = 0;  // bytes for StopAfter, busy replies for Busy
};

// How the phone treats one request: the faults that apply to it, together.
struct Treatment {
    bool silent = false;
    bool wrongKind = false;
    bool wrongCmd = false;
    bool wrongTrailer = false;
    bool wrongCheck = false;
    bool shortReply = false;
    int stopAfter = -1;   // bytes; -1: the whole reply
    int busy = 0;         // busy replies before the real one
    bool forget = false;  // a commit answered but not stored

    bool Clean() const;
    // "silent", "wrong-kind,busy=3", ... for the trace; empty when clean.
    QString Describe() const;
};

// The moment the phone is switched off by itself: as the nth request (from 1) of a step
// comes. That request and everything after it go unheard, as when the user presses the
// power button in the middle of a session.
struct SwitchOffPoint {
    Step step = Step::Info;
    int nth = 1;
};

// Everything the phone is told to do wrong.
struct Misbehaviour {
    int answerFromProbe = 1;  // the boot ROM answers this probe of each boot, and later ones
    bool noConfirm = false;   // a good upload gets no 0xA5
    int endOfReadAfter = -1;  // chunks of a read answered before 0x32 ends it; -1: never
    int busyGapMs = 50;       // time between busy replies, and before the real reply
    int noisePercent = 0;     // chance of a random byte before each byte sent
    std::uint32_t noiseSeed = 1;
    bool pace = false;  // bytes take their time on the line: 10 bits at the baud
    // A commit of a write with bytes missing stores the block as the phone holds it, with
    // zeros where no chunk came, instead of being refused (a phone that trusts its program).
    bool commitPartial = false;
    std::optional<SwitchOffPoint> switchOffAt;
    std::vector<StepFault> faults;

    // The treatment of the nth request (from 1) of a step.
    Treatment For(Step step, int nth) const;
};

// Reads "STEP" or "STEP:N" for --off-at. Returns an empty string on success, else what is
// wrong.
QString ParseSwitchOff(const QString& text, SwitchOffPoint& out);

// Reads "STEP" or "STEP:COUNT" (silent, wrong-kind, ...), "STEP:BYTES[:COUNT]" (stop-after)
// and "STEP:N[:COUNT]" (busy). Returns an empty string on success, else what is wrong.
QString ParseStepFault(Fault fault, const QString& text, StepFault& out);

}  // namespace velmora::phone
