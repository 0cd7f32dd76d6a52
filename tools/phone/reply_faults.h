#pragma once

#include <vector>

#include "link/bytes.h"
#include "misbehaviour.h"

namespace velmora::phone {

// A wrong header check goes out on its own, and the rest of the frame this long after it,
// so the program gets to see the bad check before the frame completes.
inline constexpr int kCheckGapMs = 20;

// Bytes for the line, to go out delayMs after the piece before them.
struct Piece {
    ByteString bytes;
    int delayMs = 0;

    bool operator==(const Piece&) const = default;
};

// Turns a good reply into what the phone actually sends under a treatment: nothing when
// silent; busy frames first; the frame's kind, command byte, check or last byte changed;
// cut after some bytes. hasTrailer says whether the frame ends in an XOR trailer (block
// frames), which a changed kind or command byte keeps fitting.
std::vector<Piece> SpoilReply(const ByteString& frame, bool hasTrailer, const Treatment& treatment,
                              const ByteString& busyFrame, int busyGapMs);

}  // namespace velmora::phone
