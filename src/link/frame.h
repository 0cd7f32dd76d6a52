#pragma once

#include "link/bytes.h"

namespace velmora {

// Frame layout on the line: Kind, Length, Check (= Kind ^ Length), then Length payload
// bytes whose first is the command byte. Block frames (kind 0x14) end in a trailer: the
// XOR of every byte before it.
inline constexpr std::uint8_t kCheckedFrameKind = 0x14;
inline constexpr int kFrameHeaderSize = 3;
inline constexpr int kMaxFramePayload = 255;

// Offsets in a frame: the command byte opens the payload; a block request goes on with the
// block number (2 bytes) and then its first field.
inline constexpr int kCmdOffset = kFrameHeaderSize;
inline constexpr int kBlockNumberOffset = kCmdOffset + 1;
inline constexpr int kBlockFieldOffset = kBlockNumberOffset + 2;

// kind, n, kind ^ n, payload; n is the payload's length (at most 255).
ByteString MakeFrame(std::uint8_t kind, const ByteString& payload);

// 0x14, n + 1, 0x14 ^ (n + 1), payload, trailer; n is at most 254.
ByteString MakeCheckedFrame(const ByteString& payload);

// True when the last byte of data equals the XOR of its first length + 2 bytes (of all of
// them when it holds fewer). Empty data counts as ending in 0 and passes.
bool TrailerOk(const ByteString& data, int length);

}  // namespace velmora
