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

// Offsets in a block info reply: the block size (low byte first) and the attribute byte,
// right after the code echo. Its Length counts the code echo, the size, the attribute and
// the trailer: a shorter frame would hand out its trailer as the attribute.
constexpr int kInfoSizeLow = kCmdOffset + 1;
constexpr int kInfoSizeHigh = kInfoSizeLow + 1;
constexpr int kInfoAttr = kInfoSizeHigh + 1;
constexpr int kInfoReplyMinSize = kInfoAttr + 1;
constexpr int kInfoReplyMinLength = kInfoAttr - kFrameHeaderSize + 2;

// Where the data bytes of a chunk reply start, and how many bytes of its Length are not
// data (the code echo and the trailer).
constexpr int kChunkDataOffset = kCmdOffset + 1;
constexpr int kChunkOverhead = 2;

bool InfoReplyGood(const Reply& r, bool timedOut) {
    return !r.Data.isEmpty() && ByteAt(r.Data, r.Data.size() - 1) == kInfoReplyEnd &&
           r.Cmd == kInfoCmd && r.Kind == kInfoKind && !timedOut &&
           r.Status != ReplyStatus::BadCheck;
}

bool SpeedReplyGood(const Reply& r) {
    return r.Data.endsWith(SpeedReplyTail()) && r.Kind == kSpeedKind &&
           r.Status != ReplyStatus::BadCheck;
}

bool ContrastReplyGood(const Reply& r) {
    return r.Status != ReplyStatus::BadCheck && r.Kind == kContrastKind && r.Cmd == kSetContrastCmd;
}

bool BlockReplyGood(const Reply& r, std::uint8_t op) {
    return TrailerOk(r.Data, r.Length) && r.Cmd == op && r.Kind == kBlockKind &&
           r.Status != ReplyStatus::BadCheck;
}

bool BlockInfoReplyGood(const Reply& r, std::uint8_t op) {
    if (!BlockReplyGood(r, op) || r.Length < kInfoReplyMinLength ||
        r.Data.size() < kInfoReplyMinSize) {
        return false;
    }
    return BlockInfoSize(r) <= kMaxBlockSize;
}

// A block reply that echoes op: every write step's test.
ReplyCheck Echoes(std::uint8_t op) {
    return [op](const Reply& r, bool) { return BlockReplyGood(r, op); };
}

}  // namespace

std::uint8_t OpCode(BlockOp op, std::int16_t block) {
    return block >= kHighBlockNumbers ? op.high : op.low;
}

ByteString InfoQuery() {
    return MakeFrame(kInfoKind, OneByte(kInfoCmd));
}

ByteString SpeedQuery() {
    return MakeFrame(kSpeedKind, SpeedPayload(kSpeedCmd));
}

ByteString QuitQuery() {
    return MakeFrame(kQuitKind, OneByte(kQuitCmd));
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
    return MakeCheckedFrame(BlockHead(kWriteInfoOp, block) + WordBytes(size) + OneByte(attr));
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

int BlockInfoSize(const Reply& r) {
    return ByteAt(r.Data, kInfoSizeHigh) * 256 + ByteAt(r.Data, kInfoSizeLow);
}

std::uint8_t BlockInfoAttr(const Reply& r) {
    return ByteAt(r.Data, kInfoAttr);
}

ByteString ChunkData(const Reply& r) {
    return r.Data.mid(kChunkDataOffset, qMax(0, r.Length - kChunkOverhead));
}

Request ServiceInfo() {
    return {kInfoRequest, InfoQuery(), InfoReplyGood};
}

Request SpeedSwitch() {
    return {kSpeedRequest, SpeedQuery(), [](const Reply& r, bool) { return SpeedReplyGood(r); }};
}

Request LiveContrast(int value) {
    // An answer that was still coming in when the timer fired is not held against the
    // phone, whatever it holds; nor is silence.
    return {kSetContrastRequest, SetContrastQuery(value),
            [](const Reply& r, bool timedOut) { return timedOut || ContrastReplyGood(r); }};
}

Request BlockInfo(std::int16_t block) {
    const std::uint8_t op = OpCode(kReadInfoOp, block);
    return {kBlockInfoRequest, BlockInfoQuery(block),
            [op](const Reply& r, bool) { return BlockInfoReplyGood(r, op); }, block};
}

Request BlockChunk(std::int16_t block, int offset, int count) {
    // The phone may send fewer or more bytes than asked for; all are taken. A reply with
    // none, when some were asked for, brings the read no further.
    const std::uint8_t op = OpCode(kReadDataOp, block);
    return {kBlockDataRequest, BlockDataQuery(block, offset, count),
            [op, count](const Reply& r, bool) {
                return BlockReplyGood(r, op) && (count == 0 || !ChunkData(r).isEmpty());
            },
            block};
}

Request WriteAnnouncement(std::int16_t block, int size, std::uint8_t attr) {
    return {kWBlockInfoRequest, WBlockInfoQuery(block, size, attr),
            Echoes(OpCode(kWriteInfoOp, block)), block};
}

Request WriteChunk(std::int16_t block, int offset, const ByteString& chunk) {
    return {kWBlockDataRequest, WBlockDataQuery(block, offset, chunk),
            Echoes(OpCode(kWriteDataOp, block)), block};
}

Request Commit(std::int16_t block) {
    return {kWBlockOKRequest, WBlockOKQuery(block), Echoes(OpCode(kWriteOkOp, block)), block};
}

}  // namespace velmora
