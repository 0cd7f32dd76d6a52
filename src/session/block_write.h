#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "link/link.h"
#include "session/block.h"
#include "session/session_ui.h"

namespace velmora {

// How a write ended.
struct WriteResult {
    Outcome outcome = Outcome::Done;  // Outcome::Abort or Outcome::Skip by the user's answer
    bool commitSent = false;  // the commit went out at least once: the phone may hold the block
    bool committed = false;   // the phone acknowledged the commit
    bool halted = false;      // halt stopped the write before the commit went out

    // The phone acknowledged the commit of every step the write was to send.
    bool Complete() const { return committed && outcome == Outcome::Done; }
};

// Writes block into the phone: the announcement of its number, length and attribute, its
// data in chunks of 20 bytes, then the commit. Each step is sent up to five times before
// the Abort, Retry, Ignore box; the outcome is Outcome::Abort or Outcome::Skip by the user's
// answer, and Outcome::Done for a write that completes. The commit goes out only once every
// chunk has been acknowledged: after Ignore or Abort at the announcement or at a chunk the
// write ends there, and the phone keeps the block it had. A lost line or the end of the
// program stops the write at once, with no box and no further request, as Outcome::Abort.
//
// The result tells how the write ended. halt, when given, is asked before every send until
// the commit has gone out: once it holds, nothing more of the write goes out, the commit
// least of all. A commit that has gone out once may have stored the block, so from then on
// the commit is seen through, sent again as its tries and the user's answers say, whatever
// halt holds. committing, when given, is called just before the commit first goes out.
QCoro::Task<WriteResult> WriteBlock(Link& link, SessionUi& ui, BlockRecord block,
                                    const bool* halt = nullptr,
                                    std::function<void()> committing = {});

// A copy of block whose first byte is value. Only a block that holds data can carry the
// value: an empty block, or a value that is not one byte, gives none.
std::optional<BlockRecord> WithContrast(BlockRecord block, std::int16_t value);

}  // namespace velmora
