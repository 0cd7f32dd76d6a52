#pragma once

#include <optional>

#include "session/block_read.h"
#include "session/block_write.h"

namespace velmora {

// A write followed by a read of the same block, compared byte for byte with what was
// written.
struct CheckedWrite {
    WriteResult write;
    ReadResult readBack;                       // read only once the commit went out
    std::optional<qsizetype> firstDifference;  // where the read-back differs, if it does

    // The phone holds what was written.
    bool Verified() const { return readBack.whole && !firstDifference; }
};

// Writes block (see WriteBlock for halt and committing), then, once the commit has
// gone out, reads the block back and compares it. A commit that went unacknowledged may
// still have stored the block (its answer may be what was lost), so the read-back tells
// what the phone holds either way. A write that ended before its commit stored nothing and
// is not read back; nor is anything read on a line that is cut.
QCoro::Task<CheckedWrite> WriteAndCheck(Link& link, SessionUi& ui, BlockRecord block,
                                        const bool* halt = nullptr,
                                        std::function<void()> committing = {});

// The first position where two blocks differ, a shorter one differing where it ends.
std::optional<qsizetype> FirstDifference(const ByteString& written, const ByteString& read);

// What differs, for the user: "Block 5007 read back: the phone holds 0x09 at byte 0, where
// 0x0A was written." or, for a block read back shorter or longer, the sizes.
QString DifferenceText(const BlockRecord& written, const ByteString& read);

}  // namespace velmora
