#pragma once

#include <QString>
#include <cstdint>

#include "link/bytes.h"
#include "link/frame.h"

// Small byte helpers shared by the parts of the phone's logic.
namespace velmora::phone::bytes {

// Offsets in a request frame.
inline constexpr qsizetype kCmdOffset = 3;
inline constexpr qsizetype kBlockOffset = 4;
inline constexpr qsizetype kArgOffset = 6;  // the first field after a block number

// The 16-bit field at an offset, low byte first.
inline int Word(const ByteString& frame, qsizetype at) {
    return ByteAt(frame, at) | (ByteAt(frame, at + 1) << 8);
}

inline ByteString OneByte(std::uint8_t b) {
    return ByteString(1, static_cast<char>(b));
}

// A block reply of a code and the block's number: the echo of a write step, the busy
// reply and the end of a read.
inline ByteString CodeReply(std::uint8_t code, std::int16_t block) {
    return MakeCheckedFrame(OneByte(code) + WordBytes(block));
}

inline QString Hex2(std::uint8_t b) {
    return HexBytes(OneByte(b));
}

}  // namespace velmora::phone::bytes
