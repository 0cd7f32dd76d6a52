#include "session/exchange.h"

#include "session/messages.h"

namespace velmora {

namespace {

void Write(Link& link, const Request& request) {
    SerialControl& com = link.Com();
    const ByteString& frame = request.frame;
    switch (request.kind.arming) {
        case Arming::BeforeWrite:
            link.Arm();
            com.Output(frame);
            return;
        case Arming::AfterWrite:
            com.Output(frame);
            link.Arm();
            return;
        case Arming::AfterWriteInputLenFirst:
            com.Output(frame);
            com.InputLen(0);
            com.RThreshold(1);
            return;
    }
}

// One send of a request and the wait for its answer, as the request's table row says: the
// arming, the single write, the wait, and further waits while a write step answers "still
// writing". heardAny is set when any byte came in any of those waits. Nothing is sent on a
// line that is cut.
QCoro::Task<Heard> SendRequest(Link& link, const Request& request, bool& heardAny) {
    if (link.Cut()) {
        co_return Heard{link.Ending() ? WaitEnd::Ending : WaitEnd::LineLost, {}, false};
    }
    const RequestKind& kind = request.kind;
    Write(link, request);
    Heard heard = co_await link.AwaitReply(kind.waitMs, kind.minBytes);
    heardAny = heardAny || !heard.reply.Data.isEmpty();
    // The phone says it is still writing: its real answer follows without a resend.
    for (int busy = 0; kind.waitsWhileBusy && busy < kMaxBusyReplies && heard.Judgeable() &&
                       heard.reply.Cmd == kBusyCmd;
         ++busy) {
        heard = co_await link.AwaitReply(kind.waitMs, kind.minBytes);
        heardAny = heardAny || !heard.reply.Data.isEmpty();
    }
    co_return heard;
}

}  // namespace

QCoro::Task<Exchanged> Exchange(Link& link, SessionUi& ui, Request request,
                                ExchangeOptions options) {
    const RequestKind& kind = request.kind;
    Exchanged out;
    int attempts = 0;
    // Whether any byte came in this round of sends, the one the box asks about.
    bool heardAny = false;
    for (;;) {
        if (options.halted && options.halted()) {
            out.verdict = Verdict::Halted;
            co_return out;
        }
        out.heard = co_await SendRequest(link, request, heardAny);
        if (!out.heard.Judgeable() || link.Cut()) {
            out.verdict = Verdict::Cut;
            co_return out;
        }
        ++attempts;
        if (kind.endsOnEndOfRead && out.heard.reply.Cmd == kEndOfReadCmd) {
            out.verdict = Verdict::EndOfRead;
            co_return out;
        }
        const bool passed = request.good(out.heard.reply, out.heard.timedOut);
        link.NoteJudgement(kind.name, passed);
        if (passed) {
            out.verdict = Verdict::Good;
            co_return out;
        }
        if (attempts < kind.tries) {
            continue;
        }
        if (kind.verb == nullptr) {
            out.verdict = Verdict::Failed;
            co_return out;
        }
        Message box = BlockErrorMessage(kind.errorNumber, QString::fromLatin1(kind.name),
                                        QString::fromLatin1(kind.verb), request.block);
        box.unanswered = !heardAny;
        const Answer answer = co_await ui.Ask(box);
        if (link.Cut()) {
            out.verdict = Verdict::Cut;
            co_return out;
        }
        // A box dismissed without a choice answers its default, Ignore.
        out.answer = answer == Answer::Abort || answer == Answer::Retry ? answer : Answer::Ignore;
        if (answer == Answer::Retry) {
            attempts = 0;
            heardAny = false;
            continue;
        }
        out.verdict = *out.answer == Answer::Abort ? Verdict::Aborted : Verdict::Skipped;
        co_return out;
    }
}

}  // namespace velmora
