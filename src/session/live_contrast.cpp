#include "session/live_contrast.h"

#include "link/requests.h"
#include "session/messages.h"

namespace velmora {

namespace {

bool BadReply(const Reply& reply) {
    return reply.Status == kReplyBadCheck || reply.Kind != kContrastKind ||
           reply.Cmd != kSetContrastCmd;
}

}  // namespace

void SetContrast(Link& link, FormView& view, std::int16_t value) {
    if (link.Cut()) {
        return;
    }
    link.Arm();
    link.Com().Output(SetContrastQuery(value));
    const WaitEnd end = link.AwaitReply(kSetContrastWaitMs, kSetContrastMinBytes);
    if (end == WaitEnd::LineLost || end == WaitEnd::Ending) {
        return;
    }
    // An answer that was still coming in when the timer fired is not held against the
    // phone, whatever it holds; nor is silence.
    if (!BadReply(link.Reply) || link.TimedOut != kFalse) {
        return;
    }
    view.ShowMessage(FatalMessage(QStringLiteral("Error №7 (SetContrastQuery)...")));
    link.SetEnding();
    view.EndProgram();
}

}  // namespace velmora
