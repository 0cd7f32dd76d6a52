#include "link/requests.h"

#include "link/frame.h"

namespace velmora {

namespace {

ByteString SpeedPayload(std::uint8_t cmd) {
    ByteString payload(1, static_cast<char>(cmd));
    payload.append(kSpeedText);
    payload.append(reinterpret_cast<const char*>(kSpeedTail), sizeof kSpeedTail);
    return payload;
}

ByteString BlockHead(BlockOp op, std::int16_t block) {
    ByteString payload(1, static_cast<char>(OpCode(op, block)));
    payload.append(WordBytes(block));
    return payload;
}

}  // namespace

std::uint8_t OpCode(BlockOp op, std::int16_t block) {
    return block >= kHighBlockNumbers ? op.high : op.low;
}

ByteString InfoQuery() {
    return MakeFrame(kInfoKind, ByteString(1, static_cast<char>(kInfoCmd)));
}

ByteString SpeedQuery() {
    return MakeFrame(kSpeedKind, SpeedPayload(kSpeedCmd));
}

ByteString QuitQuery() {
    return MakeFrame(kQuitKind, ByteString(1, static_cast<char>(kQuitCmd)));
}

ByteString SetContrastQuery(int value) {
    ByteString payload(1, static_cast<char>(kSetContrastCmd));
    payload.append(static_cast<char>(value & 0xFF));
    return MakeFrame(kContrastKind, payload);
}

ByteString BlockInfoQuery(std::int16_t block) {
    return MakeCheckedFrame(BlockHead(kReadInfoOp, block));
}

ByteString BlockDataQuery(std::int16_t block, int offset, int count) {
    return MakeCheckedFrame(BlockHead(kReadDataOp, block) + WordBytes(offset) + WordBytes(count));
}

ByteString WBlockInfoQuery(std::int16_t block, int size, std::uint8_t attr) {
    return MakeCheckedFrame(BlockHead(kWriteInfoOp, block) + WordBytes(size) +
                            ByteString(1, static_cast<char>(attr)));
}

ByteString WBlockDataQuery(std::int16_t block, int offset, const ByteString& chunk) {
    return MakeCheckedFrame(BlockHead(kWriteDataOp, block) + WordBytes(offset) + chunk);
}

ByteString WBlockOKQuery(std::int16_t block) {
    return MakeCheckedFrame(BlockHead(kWriteOkOp, block));
}

ByteString SpeedReplyTail() {
    return SpeedPayload(kSpeedReplyCmd);
}

}  // namespace velmora
