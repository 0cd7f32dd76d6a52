#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "link/link.h"
#include "link/requests.h"
#include "session/session_ui.h"

namespace velmora {

// How a checked exchange ended.
enum class Verdict {
    Good,       // a reply passed the check
    EndOfRead,  // the phone has nothing more to read: the read ends at once
    Failed,     // every send failed and the request has no box
    Skipped,    // the user chose Ignore (or dismissed the box)
    Aborted,    // the user chose Abort
    Halted,     // halted() said stop before a send
    Cut,        // the line went away or the program is ending
};

struct Exchanged {
    Verdict verdict = Verdict::Failed;
    Heard heard;                   // the last answer
    std::optional<Answer> answer;  // the user's answer, when the box was shown
};

struct ExchangeOptions {
    std::function<bool()> halted;  // asked before every send: true stops the exchange
};

// The checked exchange every request of the session goes through: sends request.frame
// until request.good passes its answer, request.kind.tries times in a row. Then, for a
// request whose failure the user decides, the Abort, Retry, Ignore box for request.block
// asks what to do (marked unanswered when no byte at all came in that round): Retry gives
// request.kind.tries more sends. options.halted, when given, is asked before every send. A
// lost line or the end of the program ends it at once, with no box.
QCoro::Task<Exchanged> Exchange(Link& link, SessionUi& ui, Request request,
                                ExchangeOptions options = {});

}  // namespace velmora
