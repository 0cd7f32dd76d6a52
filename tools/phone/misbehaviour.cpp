/*
 * Turns the text of fault options into step and fault settings, and works out from them how one
 * request is to be treated. Parsing looks step names up in one table, checks that the fault suits
 * the step, and fills its output only when the whole text is good, so a failed parse leaves the
 * caller's value as it was. Later, Misbehaviour::For folds the faults that apply to a request into
 * one Treatment. Nothing is counted here: the caller passes in which request of the step it is.
 */
#include "misbehaviour.h"

#include <algorithm>

namespace velmora::phone {

namespace {

struct StepEntry {
    Step step;
    const char* name;
};

// The entries must stand in the order of the Step enumerators, because StepName uses the
// enumerator's value as the index. An entry out of place would give wrong names there, while
// StepFromName, which searches, would still look right.
constexpr StepEntry kSteps[kStepCount] = {
    {Step::Boot, "boot"},
    {Step::Info, "info"},
    {Step::Speed, "speed"},
    {Step::Contrast, "contrast"},
    {Step::BlockInfo, "block-info"},
    {Step::BlockData, "block-data"},
    {Step::WriteInfo, "write-info"},
    {Step::WriteData, "write-data"},
    {Step::Commit, "commit"},
};

bool IsWriteStep(Step step) {
    return step == Step::WriteInfo || step == Step::WriteData || step == Step::Commit;
}

// A whole number of at least `least`, or nothing.
std::optional<int> Number(const QString& text, int least) {
    bool ok = false;
    // toInt gives 0 for text that is no number or does not fit an int, so ok has to be tested too:
    // where `least` is 0, the value alone would let "abc" pass.
    const int value = text.toInt(&ok);
    if (!ok || value < least) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

QString StepName(Step step) {
    return QString::fromLatin1(kSteps[static_cast<int>(step)].name);
}

std::optional<Step> StepFromName(const QString& name) {
    for (const StepEntry& entry : kSteps) {
        if (name == QLatin1String(entry.name)) {
            return entry.step;
        }
    }
    return std::nullopt;
}

QStringList StepNames() {
    QStringList names;
    for (const StepEntry& entry : kSteps) {
        names << QString::fromLatin1(entry.name);
    }
    return names;
}

// These names double as option names: ParseStepFault puts "--" before them in its messages. The
// empty string is left for a value outside the enum.
QString FaultName(Fault fault) {
    switch (fault) {
        case Fault::Silent:
            return QStringLiteral("silent");
        case Fault::WrongKind:
            return QStringLiteral("wrong-kind");
        case Fault::WrongCmd:
            return QStringLiteral("wrong-cmd");
        case Fault::WrongTrailer:
            return QStringLiteral("wrong-trailer");
        case Fault::WrongCheck:
            return QStringLiteral("wrong-check");
        case Fault::Short:
            return QStringLiteral("short");
        case Fault::StopAfter:
            return QStringLiteral("stop-after");
        case Fault::Busy:
            return QStringLiteral("busy");
        case Fault::Forget:
            return QStringLiteral("forget");
    }
    return {};
}

// ParseStepFault asks this before it accepts a fault, so a combination ruled out here is refused
// with a message and never reaches Misbehaviour::For by that way.
bool FaultFits(Fault fault, Step step) {
    switch (fault) {
        case Fault::Silent:
            return true;
        case Fault::Short:
            // The contrast reply is as short as a frame gets already.
            return step != Step::Boot && step != Step::Contrast;
        case Fault::Busy:
            return IsWriteStep(step);
        case Fault::Forget:
            return step == Step::Commit;  // only a commit stores anything
        default:
            // The boot ROM answers with single bytes, not frames.
            return step != Step::Boot;
    }
}

bool Treatment::Clean() const {
    // stopAfter is tested against 0 and not for being nonzero, because 0 is a real fault: a reply
    // cut before its first byte.
    return !silent && !wrongKind && !wrongCmd && !wrongTrailer && !wrongCheck && !shortReply &&
           stopAfter < 0 && busy == 0 && !forget;
}

// The order of the parts is fixed here and does not follow the order in which the faults were
// given: busy=3 and wrong-kind together always read "busy=3,wrong-kind".
QString Treatment::Describe() const {
    QStringList parts;
    if (silent) {
        parts << QStringLiteral("silent");
    }
    if (busy > 0) {
        parts << QStringLiteral("busy=%1").arg(busy);
    }
    if (shortReply) {
        parts << QStringLiteral("short");
    }
    if (wrongKind) {
        parts << QStringLiteral("wrong-kind");
    }
    if (wrongCmd) {
        parts << QStringLiteral("wrong-cmd");
    }
    if (wrongCheck) {
        parts << QStringLiteral("wrong-check");
    }
    if (wrongTrailer) {
        parts << QStringLiteral("wrong-trailer");
    }
    if (stopAfter >= 0) {
        parts << QStringLiteral("stop-after=%1").arg(stopAfter);
    }
    if (forget) {
        parts << QStringLiteral("forget");
    }
    return parts.join(QLatin1Char(','));
}

// Faults of the same step add up in one Treatment. Flags are simply set, so giving one twice
// changes nothing; the two faults with amounts have their own rules below.
Treatment Misbehaviour::For(Step step, int nth) const {
    Treatment t;
    for (const StepFault& f : faults) {
        // A fault with count 2 applies to requests 1 and 2 and is skipped from the third on.
        // kEveryRequest is -1, so it must be singled out, or nth > count would hold for each
        // request and the fault would never apply.
        if (f.step != step || (f.count != kEveryRequest && nth > f.count)) {
            continue;
        }
        switch (f.fault) {
            case Fault::Silent:
                t.silent = true;
                break;
            case Fault::WrongKind:
                t.wrongKind = true;
                break;
            case Fault::WrongCmd:
                t.wrongCmd = true;
                break;
            case Fault::WrongTrailer:
                t.wrongTrailer = true;
                break;
            case Fault::WrongCheck:
                t.wrongCheck = true;
                break;
            case Fault::Short:
                t.shortReply = true;
                break;
            case Fault::StopAfter:
                // The shortest cut wins: 5 and 3 give 3. The test for a negative value is needed
                // because std::min with the initial -1 would keep -1, which means the whole reply.
                t.stopAfter = t.stopAfter < 0 ? f.amount : std::min(t.stopAfter, f.amount);
                break;
            case Fault::Busy:
                // Busy replies are summed: faults of 2 and 3 that both apply put 5 before the real
                // reply.
                t.busy += f.amount;
                break;
            case Fault::Forget:
                t.forget = true;
                break;
        }
    }
    return t;
}

QString ParseSwitchOff(const QString& text, SwitchOffPoint& out) {
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() > 2) {
        return QStringLiteral("--off-at takes STEP[:N], not \"%1\".").arg(text);
    }
    // split gives at least one part even for empty text, so parts[0] exists; an empty name is then
    // reported as an unknown step.
    const std::optional<Step> step = StepFromName(parts[0]);
    if (!step) {
        return QStringLiteral("--off-at: unknown step \"%1\"; the steps are %2.")
            .arg(parts[0], StepNames().join(QStringLiteral(", ")));
    }
    SwitchOffPoint result;
    result.step = *step;
    if (parts.size() == 2) {
        const std::optional<int> nth = Number(parts[1], 1);
        if (!nth) {
            return QStringLiteral("--off-at: \"%1\" is not a request's number (1 or more).")
                .arg(parts[1]);
        }
        result.nth = *nth;
    }
    out = result;
    return {};
}

QString ParseStepFault(Fault fault, const QString& text, StepFault& out) {
    const QStringList parts = text.split(QLatin1Char(':'));
    const bool needsAmount = fault == Fault::StopAfter || fault == Fault::Busy;
    const int maxParts = needsAmount ? 3 : 2;
    const QString option = QStringLiteral("--") + FaultName(fault);
    const QString form = needsAmount ? (fault == Fault::Busy ? QStringLiteral("STEP:N[:COUNT]")
                                                             : QStringLiteral("STEP:BYTES[:COUNT]"))
                                     : QStringLiteral("STEP[:COUNT]");
    // Only a fault with an amount has a required second field. "commit:3" is thus three busy
    // replies to every commit under busy, but the first three commits under silent.
    if (parts.size() > maxParts || (needsAmount && parts.size() < 2)) {
        return QStringLiteral("%1 takes %2, not \"%3\".").arg(option, form, text);
    }
    const std::optional<Step> step = StepFromName(parts[0]);
    if (!step) {
        return QStringLiteral("%1: unknown step \"%2\"; the steps are %3.")
            .arg(option, parts[0], StepNames().join(QStringLiteral(", ")));
    }
    if (!FaultFits(fault, *step)) {
        return QStringLiteral("%1 does not apply to the step %2.").arg(option, parts[0]);
    }
    StepFault result;
    result.step = *step;
    result.fault = fault;
    // Index of the next field to read. It moves on past the amount, so the optional count is found
    // at index 1 or 2 as the fault requires: busy with "commit:3:1" gives amount 3 and count 1.
    int next = 1;
    if (needsAmount) {
        // A reply stopped after 0 bytes is a silent one; busy replies come at least once.
        const std::optional<int> amount = Number(parts[next], fault == Fault::Busy ? 1 : 0);
        if (!amount) {
            return QStringLiteral("%1: \"%2\" is not a count of %3.")
                .arg(option, parts[next],
                     fault == Fault::Busy ? QStringLiteral("busy replies (1 or more)")
                                          : QStringLiteral("bytes (0 or more)"));
        }
        result.amount = *amount;
        ++next;
    }
    if (parts.size() > next) {
        const std::optional<int> count = Number(parts[next], 1);
        if (!count) {
            return QStringLiteral("%1: \"%2\" is not a count of requests (1 or more).")
                .arg(option, parts[next]);
        }
        result.count = *count;
    }
    out = result;
    return {};
}

}  // namespace velmora::phone
