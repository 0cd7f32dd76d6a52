#pragma once

#include "link/bytes.h"

namespace velmora {

// Frame kinds of the service-mode loader.
inline constexpr std::uint8_t kSpeedKind = 0x01;
inline constexpr std::uint8_t kInfoKind = 0x02;
inline constexpr std::uint8_t kContrastKind = 0x05;
inline constexpr std::uint8_t kQuitKind = 0x0E;
inline constexpr std::uint8_t kBlockKind = 0x14;

// Command bytes.
inline constexpr std::uint8_t kInfoCmd = 0x14;
inline constexpr std::uint8_t kInfoReplyEnd = 0xAA;  // last byte of a good info reply
inline constexpr std::uint8_t kSpeedCmd = 0xC0;
inline constexpr std::uint8_t kSpeedReplyCmd = 0xCC;
inline constexpr std::uint8_t kQuitCmd = 0x04;
inline constexpr std::uint8_t kSetContrastCmd = 0x10;

// Block operations come in a low form (blocks below 5000) and a high form.
inline constexpr int kHighBlockNumbers = 5000;
struct BlockOp {
    std::uint8_t low;
    std::uint8_t high;
};
inline constexpr BlockOp kReadInfoOp{0x05, 0x15};
inline constexpr BlockOp kReadDataOp{0x04, 0x14};
inline constexpr BlockOp kWriteInfoOp{0x01, 0x11};
inline constexpr BlockOp kWriteDataOp{0x02, 0x12};
inline constexpr BlockOp kWriteOkOp{0x03, 0x13};

// Reply codes the phone may put in place of the echo of a block operation.
inline constexpr std::uint8_t kEndOfReadCmd = 0x32;  // no more data: the read ends
inline constexpr std::uint8_t kBusyCmd = 0x50;       // still writing: another reply follows

// The parameter block that holds the display contrast in its first byte.
inline constexpr std::int16_t kContrastBlock = 5007;
inline constexpr int kMaxContrast = 63;

// The text the speed request and its reply carry, with their constant tails.
inline constexpr char kSpeedText[] = "115200";
inline constexpr std::uint8_t kSpeedTail[] = {0x0D, 0xD2, 0x2B};

std::uint8_t OpCode(BlockOp op, std::int16_t block);

ByteString InfoQuery();
ByteString SpeedQuery();
ByteString QuitQuery();
ByteString SetContrastQuery(int value);
ByteString BlockInfoQuery(std::int16_t block);
ByteString BlockDataQuery(std::int16_t block, int offset, int count);
ByteString WBlockInfoQuery(std::int16_t block, int size, std::uint8_t attr);
ByteString WBlockDataQuery(std::int16_t block, int offset, const ByteString& chunk);
ByteString WBlockOKQuery(std::int16_t block);

// The last ten bytes a speed reply must end with: CC "115200" 0D D2 2B.
ByteString SpeedReplyTail();

}  // namespace velmora
