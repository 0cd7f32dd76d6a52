#include "session/block_read.h"

#include <functional>

#include "link/frame.h"
#include "link/requests.h"
#include "session/messages.h"

namespace velmora {

namespace {

// Offsets in an info reply: the block size (low byte first) and the attribute byte. Its
// Length counts the code echo, the size, the attribute and the trailer: a shorter frame
// would hand out its trailer as the attribute.
constexpr int kInfoSizeLow = 4;
constexpr int kInfoSizeHigh = 5;
constexpr int kInfoAttr = 6;
constexpr int kInfoReplyMinSize = kInfoAttr + 1;
constexpr int kInfoReplyMinLength = kInfoAttr - kFrameHeaderSize + 2;
// A size with its high bit set does not fit the phone's signed 16-bit sizes.
constexpr int kMaxBlockSize = 0x7FFF;

// Where the data bytes of a chunk reply start, and how many bytes of its Length are not
// data (the code echo and the trailer).
constexpr int kChunkDataOffset = 4;
constexpr int kChunkOverhead = 2;

constexpr int kInfoErrorNumber = 5;
constexpr int kDataErrorNumber = 6;

// How the sends of one request ended.
enum class Sends {
    Good,       // a reply passed the check
    EndOfRead,  // the phone has nothing more: the read ends at once
    Cut,        // the line went away or the program is ending
    Skipped,    // the user chose Ignore
    Aborted,    // the user chose Abort
};

// The checks every block reply must pass.
bool GoodReply(const Reply& reply, std::uint8_t op) {
    return TrailerOk(reply.Data, reply.Length) && reply.Cmd == op && reply.Kind == kBlockKind &&
           reply.Status != kReplyBadCheck;
}

// An info reply must also hold the size and the attribute, and a size the phone can have.
bool GoodInfoReply(const Reply& reply, std::uint8_t op) {
    if (!GoodReply(reply, op) || reply.Length < kInfoReplyMinLength ||
        reply.Data.size() < kInfoReplyMinSize) {
        return false;
    }
    return ByteAt(reply.Data, kInfoSizeHigh) * 256 + ByteAt(reply.Data, kInfoSizeLow) <=
           kMaxBlockSize;
}

// Sends request until its reply passes good: five sends, then the user chooses, and Retry
// gives five more. Each send is armed, written in one piece and its answer awaited.
Sends SendUntilGood(Link& link, FormView& view, const ByteString& request, int errorNumber,
                    const char* query, std::int16_t number,
                    const std::function<bool(const Reply&)>& good) {
    int attempts = 0;
    for (;;) {
        link.Arm();
        link.Com().Output(request);
        const WaitEnd end = link.AwaitReply(kReadWaitMs, kReadMinBytes);
        if (end == WaitEnd::LineLost || end == WaitEnd::Ending || link.Cut()) {
            return Sends::Cut;
        }
        ++attempts;
        if (link.Reply.Cmd == kEndOfReadCmd) {
            return Sends::EndOfRead;
        }
        if (good(link.Reply)) {
            return Sends::Good;
        }
        if (attempts < kReadSendsBeforeAsking) {
            continue;
        }
        const Answer answer = view.ShowMessage(BlockErrorMessage(
            errorNumber, QString::fromLatin1(query), QStringLiteral("reading"), number));
        if (link.Cut()) {
            return Sends::Cut;
        }
        if (answer == Answer::Retry) {
            attempts = 0;
            continue;
        }
        return answer == Answer::Abort ? Sends::Aborted : Sends::Skipped;
    }
}

// The data bytes a chunk reply carries: whatever number the phone sent.
ByteString ChunkData(const Reply& reply) {
    return reply.Data.mid(kChunkDataOffset, qMax(0, reply.Length - kChunkOverhead));
}

}  // namespace

bool ReadBlock(Link& link, FormView& view, std::int16_t number, ByteString& data,
               std::uint8_t& attr, std::int16_t& outcome) {
    data.clear();
    // A lost line or the program's end leaves no data and counts as an abort.
    const auto cut = [&] {
        data.clear();
        outcome = kOutcomeAbort;
        return false;
    };

    // The size and the attribute.
    const std::uint8_t infoOp = OpCode(kReadInfoOp, number);
    switch (SendUntilGood(link, view, BlockInfoQuery(number), kInfoErrorNumber, "BlockInfoQuery",
                          number, [infoOp](const Reply& r) { return GoodInfoReply(r, infoOp); })) {
        case Sends::Good:
            break;
        case Sends::Cut:
            return cut();
        case Sends::Aborted:
            outcome = kOutcomeAbort;
            return false;
        case Sends::EndOfRead:
        case Sends::Skipped:
            return false;
    }
    const Reply& reply = link.Reply;
    const int size = ByteAt(reply.Data, kInfoSizeHigh) * 256 + ByteAt(reply.Data, kInfoSizeLow);
    attr = ByteAt(reply.Data, kInfoAttr);

    // The contents. A block of size 0 still gets one request, for no bytes.
    const std::uint8_t dataOp = OpCode(kReadDataOp, number);
    do {
        const int remaining = size - static_cast<int>(data.size());
        const int count = remaining > kMaxReadChunk ? kMaxReadChunk : remaining;
        // The phone may send fewer or more bytes than asked for; all are taken. A reply
        // with none, when some were asked for, brings the read no further.
        const auto good = [dataOp, count](const Reply& r) {
            return GoodReply(r, dataOp) && (count == 0 || !ChunkData(r).isEmpty());
        };
        switch (SendUntilGood(link, view,
                              BlockDataQuery(number, static_cast<int>(data.size()), count),
                              kDataErrorNumber, "BlockDataQuery", number, good)) {
            case Sends::Good:
                data += ChunkData(reply);
                break;
            case Sends::EndOfRead:
                return data.size() >= size;
            case Sends::Cut:
                attr = 0;
                return cut();
            case Sends::Aborted:
                outcome = kOutcomeAbort;
                [[fallthrough]];
            case Sends::Skipped:
                data.clear();
                attr = 0;
                return false;
        }
    } while (data.size() < size);
    return true;
}

std::int16_t ReadContrast(Link& link, FormView& view, BlockRecord& block, std::int16_t& outcome) {
    const bool whole = ReadBlock(link, view, kContrastBlock, block.Data, block.Attr, outcome);
    if (outcome != kOutcomeDone) {
        return 0;
    }
    if (!whole || block.Data.isEmpty() || ByteAt(block.Data, 0) > kMaxContrast) {
        outcome = kOutcomeAbort;
        return 0;
    }
    block.Number = kContrastBlock;
    return ByteAt(block.Data, 0);
}

}  // namespace velmora
