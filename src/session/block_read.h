#pragma once

#include <cstdint>

#include "link/link.h"
#include "session/block.h"
#include "session/session_ui.h"

namespace velmora {

// What a block read brought.
struct ReadResult {
    BlockRecord block;                // number, attribute and data as read
    Outcome outcome = Outcome::Done;  // Outcome::Abort when the user chose Abort
    bool whole = false;               // data holds the whole block, as long as announced
    bool missing = false;  // the phone answered the block info with its end-of-read code:
                           // it holds no block of that number
};

// Reads parameter block number: its size and attribute byte, then its contents in chunks.
// A request without a good answer is sent again, and after five sends the user chooses:
// Retry sends five more, Ignore skips the block (no data), Abort sets the outcome to
// Outcome::Abort. The phone's end-of-read code returns at once with what has come so far.
//
// Only a result that is whole holds a block to keep: a block cut short by the end-of-read
// code, skipped or aborted is not. A lost line or the end of the program ends the read at
// once, without a box, with Outcome::Abort and no data; the caller tells those apart by the
// link.
QCoro::Task<ReadResult> ReadBlock(Link& link, SessionUi& ui, std::int16_t number);

// Reads the contrast block (5007). The read is good when it brought the whole block and its
// first byte, the display contrast, is 0 to 63; any other end (an abort, a skipped,
// cut-short or empty block, a first byte above kMaxContrast) sets the outcome to Outcome::Abort.
QCoro::Task<ReadResult> ReadContrast(Link& link, SessionUi& ui);

// The contrast a good contrast read holds.
std::int16_t ContrastOf(const ReadResult& read);

}  // namespace velmora
