#pragma once

#include <cstdint>

#include "link/link.h"
#include "session/block.h"
#include "session/form_view.h"

namespace velmora {

// A block goes to the phone in chunks of at most this many bytes.
inline constexpr int kWriteChunkSize = 20;
// Every step of a write waits this long for the start of its reply: the phone answers a
// write only once its flash has taken the bytes.
inline constexpr int kWriteWaitMs = 5000;
// Once this many bytes of a reply are in, the time-out no longer ends its wait.
inline constexpr int kWriteMinBytes = 5;
// Sends of one step before the user is asked what to do.
inline constexpr int kWriteTries = 5;
// Replies "still writing" (0x50) taken for one send before the send counts as failed:
// 12 waits of 5000 ms give the phone a minute, far more than a slow flash page needs.
inline constexpr int kMaxBusyReplies = 12;

// Writes block into the phone: the announcement of its number, length and attribute, its
// data in chunks, then the commit. Each step is sent up to kWriteTries times before the
// Abort, Retry, Ignore box; outcome becomes kOutcomeAbort or kOutcomeSkip by the user's
// answer, and is left as it was by a write that completes. A lost line or the end of the
// program stops the write at once, with no box and no further request, as kOutcomeAbort.
void WriteBlock(Link& link, FormView& view, const BlockRecord& block, std::int16_t& outcome);

// Writes a copy of block whose first byte is value; block itself is not changed. Only a
// block that holds data can carry the value: with an empty block, or a value that is not
// one byte, nothing is written and outcome is left as it was.
void WriteContrast(Link& link, FormView& view, std::int16_t value, const BlockRecord& block,
                   std::int16_t& outcome);

}  // namespace velmora
