/*
 * Turns the bytes of one write into a trace label, testing single boot bytes first, then a frame
 * whose header fits its size, then the raw upload. Block frames take a second step that matches
 * operation code, block number and length together. A write that passes no test gets an empty
 * string.
 */
#include "link/request_names.h"

#include "link/frame.h"
#include "link/requests.h"

namespace velmora {

namespace {

// Length bytes of the block requests; a chunk's is kChunkLength plus its byte count.
constexpr int kBlockInfoLength = 4;
// Code 1, block 2, offset 2, count 2 and trailer 1 make 8.
constexpr int kBlockDataLength = 8;
constexpr int kWriteInfoLength = 7;
constexpr int kChunkLength = 6;
constexpr int kCommitLength = 4;

// Low byte first: 8F 13 gives 0x138F, which is 5007.
int Word(const ByteString& b, int at) {
    return ByteAt(b, at) | (ByteAt(b, at + 1) << 8);
}

QString DescribeBlockFrame(const ByteString& f, int length) {
    if (length < kBlockInfoLength) {
        return {};
    }
    const std::uint8_t op = ByteAt(f, kCmdOffset);
    // Signed as in the requests: a word from 0x8000 up turns negative and so takes the low
    // operation codes.
    const auto block = static_cast<std::int16_t>(Word(f, kBlockNumberOffset));
    // The code must be the form its block number calls for: 0x15 with block 5007 is a block info
    // query, 0x05 with it matches nothing.
    const auto is = [op, block](BlockOp o) { return op == OpCode(o, block); };
    const QString number = QStringLiteral("block=%1").arg(block);
    if (is(kReadInfoOp) && length == kBlockInfoLength) {
        return QStringLiteral("BlockInfoQuery ") + number;
    }
    if (is(kReadDataOp) && length == kBlockDataLength) {
        return QStringLiteral("BlockDataQuery %1 offset=%2 count=%3")
            .arg(number)
            .arg(Word(f, kBlockFieldOffset))
            .arg(Word(f, kBlockFieldOffset + 2));
    }
    if (is(kWriteInfoOp) && length == kWriteInfoLength) {
        return QStringLiteral("WBlockInfoQuery %1 size=%2 attr=%3")
            .arg(number)
            .arg(Word(f, kBlockFieldOffset))
            .arg(HexBytes(f.mid(kBlockFieldOffset + 2, 1)));
    }
    // A Length of 26 means 20 data bytes; exactly 6 is an empty chunk, shown as count=0.
    if (is(kWriteDataOp) && length >= kChunkLength) {
        return QStringLiteral("WBlockDataQuery %1 offset=%2 count=%3")
            .arg(number)
            .arg(Word(f, kBlockFieldOffset))
            .arg(length - kChunkLength);
    }
    if (is(kWriteOkOp) && length == kCommitLength) {
        return QStringLiteral("WBlockOKQuery ") + number;
    }
    return {};
}

QString DescribeFrame(const ByteString& f) {
    const std::uint8_t kind = ByteAt(f, 0);
    const int length = ByteAt(f, 1);
    // The size must match exactly, so the length tests further on also prove that the bytes they
    // cover are there. Length 0 is refused because the command byte is read next.
    if (length == 0 || ByteAt(f, 2) != (kind ^ length) || f.size() != length + kFrameHeaderSize) {
        return {};
    }
    const std::uint8_t cmd = ByteAt(f, kCmdOffset);
    switch (kind) {
        case kInfoKind:
            return cmd == kInfoCmd ? QStringLiteral("InfoQuery") : QString();
        case kSpeedKind:
            return cmd == kSpeedCmd ? QStringLiteral("SpeedQuery") : QString();
        case kQuitKind:
            return cmd == kQuitCmd ? QStringLiteral("QuitQuery") : QString();
        case kContrastKind:
            return cmd == kSetContrastCmd && length == 2
                       ? QStringLiteral("SetContrastQuery value=%1").arg(ByteAt(f, kCmdOffset + 1))
                       : QString();
        case kBlockKind:
            return DescribeBlockFrame(f, length);
        default:
            return {};
    }
}

}  // namespace

QString DescribeRequest(const ByteString& bytes) {
    if (bytes.size() == 1) {
        switch (ByteAt(bytes, 0)) {
            case kBootProbe:
                return QStringLiteral("Probe");
            case kBootCheckByte:
                return QStringLiteral("UploadCheck");
            default:
                return {};
        }
    }
    if (bytes.size() > kFrameHeaderSize) {
        const QString frame = DescribeFrame(bytes);
        // A frame without a name is still tried as an upload below.
        if (!frame.isEmpty()) {
            return frame;
        }
    }
    // The upload: its length byte, then that many bytes of the loader.
    if (bytes.size() >= 2 && ByteAt(bytes, 0) == bytes.size() - 1) {
        return QStringLiteral("Upload length=%1").arg(bytes.size() - 1);
    }
    return {};
}

}  // namespace velmora
