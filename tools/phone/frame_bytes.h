#pragma once

#include <QString>
#include <cstdint>
#include <span>

#include "link/bytes.h"

// The loader's frames as the phone reads and writes them, from the protocol's own byte
// tables. The phone keeps them apart from the program's frame builders on purpose: a fault
// in the program's codec must show as a phone that does not understand, not be mirrored by
// a phone that builds and reads its frames with the same code.
namespace velmora::phone::bytes {

// A frame: Kind, Length, Check (Kind XOR Length), then Length payload bytes, the first the
// command byte. Block frames (kind 14) end in a trailer, the XOR of every byte before it.
inline constexpr qsizetype kHeaderSize = 3;
inline constexpr int kMaxPayload = 255;

// Offsets in a request frame.
inline constexpr qsizetype kCmdOffset = 3;
inline constexpr qsizetype kBlockOffset = 4;
inline constexpr qsizetype kArgOffset = 6;  // the first field after a block number

// Frame kinds.
inline constexpr std::uint8_t kSpeedKind = 0x01;
inline constexpr std::uint8_t kInfoKind = 0x02;
inline constexpr std::uint8_t kContrastKind = 0x05;
inline constexpr std::uint8_t kQuitKind = 0x0E;
inline constexpr std::uint8_t kBlockKind = 0x14;

// The requests without a block number, whole, and the replies the loader gives.
inline constexpr std::uint8_t kInfoRequest[] = {0x02, 0x01, 0x03, 0x14};
inline constexpr std::uint8_t kQuitRequest[] = {0x0E, 0x01, 0x0F, 0x04};
inline constexpr std::uint8_t kSpeedRequest[] = {0x01, 0x0A, 0x0B, 0xC0, '1',  '1', '5',
                                                 '2',  '0',  '0',  0x0D, 0xD2, 0x2B};
inline constexpr std::uint8_t kContrastCmd = 0x10;  // then the value: 05 02 07 10 vv
inline constexpr std::uint8_t kInfoCmd = 0x14;
// The info reply's payload: the command byte, the name "VM", version 1 and the end byte.
inline constexpr std::uint8_t kInfoPayload[] = {0x14, 'V', 'M', 0x01, 0xAA};
// The speed reply's payload: CC, "115200", 0D D2 2B.
inline constexpr std::uint8_t kSpeedReplyCmd = 0xCC;
inline constexpr std::uint8_t kSpeedPayload[] = {0xCC, '1', '1',  '5',  '2',
                                                 '0',  '0', 0x0D, 0xD2, 0x2B};
// The contrast reply carries only its command byte.
inline constexpr std::uint8_t kContrastPayload[] = {0x10};

// Block operations: the first code for blocks below 5000, the second for the others.
struct BlockCodes {
    std::uint8_t low;
    std::uint8_t high;
};
inline constexpr int kFirstHighBlock = 5000;
inline constexpr BlockCodes kReadInfoCodes{0x05, 0x15};
inline constexpr BlockCodes kReadDataCodes{0x04, 0x14};
inline constexpr BlockCodes kWriteInfoCodes{0x01, 0x11};
inline constexpr BlockCodes kWriteDataCodes{0x02, 0x12};
inline constexpr BlockCodes kCommitCodes{0x03, 0x13};

inline std::uint8_t CodeFor(BlockCodes codes, std::int16_t block) {
    return block >= kFirstHighBlock ? codes.high : codes.low;
}

// Codes in place of the echo of a block operation.
inline constexpr std::uint8_t kEndOfReadCode = 0x32;  // no more data
inline constexpr std::uint8_t kBusyCode = 0x50;       // still writing: another reply follows

// The block that holds the display contrast in its first byte, and the highest contrast.
inline constexpr std::int16_t kContrastBlock = 5007;
inline constexpr int kMaxContrast = 63;

inline ByteString Bytes(std::span<const std::uint8_t> bytes) {
    return ByteString(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

inline ByteString OneByte(std::uint8_t b) {
    return ByteString(1, static_cast<char>(b));
}

// The XOR of every byte.
inline std::uint8_t Xor(const ByteString& s) {
    std::uint8_t x = 0;
    for (char c : s) {
        x ^= static_cast<std::uint8_t>(c);
    }
    return x;
}

// The 16-bit field at an offset, low byte first.
inline int Word(const ByteString& frame, qsizetype at) {
    return ByteAt(frame, at) | (ByteAt(frame, at + 1) << 8);
}

// A 16-bit field as it goes out, low byte first.
inline ByteString TwoBytes(int v) {
    return OneByte(static_cast<std::uint8_t>(v & 0xFF)) +
           OneByte(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// A frame of kind around payload.
inline ByteString Frame(std::uint8_t kind, const ByteString& payload) {
    const auto length = static_cast<std::uint8_t>(payload.size());
    return OneByte(kind) + OneByte(length) + OneByte(kind ^ length) + payload;
}

// A block frame: payload and its trailer.
inline ByteString BlockFrame(const ByteString& payload) {
    const ByteString body = Frame(kBlockKind, payload + OneByte(0)).chopped(1);
    return body + OneByte(Xor(body));
}

// A block reply of a code and the block's number: the echo of a write step, the busy
// reply and the end of a read.
inline ByteString CodeReply(std::uint8_t code, std::int16_t block) {
    return BlockFrame(OneByte(code) + TwoBytes(block));
}

inline QString Hex2(std::uint8_t b) {
    return HexBytes(OneByte(b));
}

}  // namespace velmora::phone::bytes
