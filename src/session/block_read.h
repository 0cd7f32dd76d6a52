#pragma once

#include <cstdint>

#include "link/link.h"
#include "session/block.h"
#include "session/form_view.h"

namespace velmora {

// Every block request gets this long for the first byte of its answer.
inline constexpr int kReadWaitMs = 1000;
inline constexpr int kReadMinBytes = 1;
// Sends of one request before the user is asked whether to retry, skip or abort.
inline constexpr int kReadSendsBeforeAsking = 5;
// The phone hands out at most this many bytes of a block per request.
inline constexpr int kMaxReadChunk = 30;

// Reads parameter block number: its size and attribute byte, then its contents in chunks.
// data is emptied first and filled as the chunks come; attr gets the attribute. A request
// without a good answer is sent again, and after five sends the user chooses: Retry sends
// five more, Ignore skips the block (data empty), Abort sets outcome to 1. The phone's
// end-of-read code returns at once with what has come so far.
//
// Returns true only when data holds the whole block, as long as the phone announced: a
// block cut short by the end-of-read code, skipped or aborted is not a block to keep. A
// lost line or the end of the program ends the read at once, without a dialog, with
// outcome 1 and data empty; the caller tells those apart by the link.
bool ReadBlock(Link& link, FormView& view, std::int16_t number, ByteString& data,
               std::uint8_t& attr, std::int16_t& outcome);

// Reads the contrast block (5007) into block and returns its first byte, the display
// contrast (0 to 63), leaving outcome as it was. Any failure returns 0 with outcome 1:
// an abort, a skipped, cut-short or empty block, or a first byte above 63. block.Number
// is set only on success.
std::int16_t ReadContrast(Link& link, FormView& view, BlockRecord& block, std::int16_t& outcome);

}  // namespace velmora
