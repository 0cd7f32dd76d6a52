#pragma once

#include "link/bytes.h"
#include "link/requests.h"

namespace velmora {

// One parameter block of the phone.
struct BlockRecord {
    std::int16_t Number = kContrastBlock;
    ByteString Data;
    std::uint8_t Attr = 0;

    bool operator==(const BlockRecord&) const = default;
};

// The contrast the block holds: its first byte; 0 for a block with none.
inline int ContrastOf(const BlockRecord& block) {
    return block.Data.isEmpty() ? 0 : ByteAt(block.Data, 0);
}

// How a block read or write ended: what the user chose.
enum class Outcome : std::int16_t {
    Done = 0,
    Abort = 1,  // the user chose Abort; for the contrast's read, also no good value
    Skip = 2,   // the user chose Ignore while writing: the block was skipped
};

}  // namespace velmora
