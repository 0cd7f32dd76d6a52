#include "session/block_read.h"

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

enum class Exchange { Answered, Cut };

// One request: armed, written in one piece, and its answer awaited. Cut when the line
// went away or the program is ending, whichever way the wait itself ended.
Exchange RunExchange(Link& link, const ByteString& request) {
    link.Arm();
    link.Com().Output(request);
    const WaitEnd end = link.AwaitReply(kReadWaitMs, kReadMinBytes);
    return end == WaitEnd::LineLost || end == WaitEnd::Ending || link.Cut() ? Exchange::Cut
                                                                            : Exchange::Answered;
}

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

Answer AskUser(FormView& view, int errorNumber, const char* query, std::int16_t number) {
    return view.ShowMessage(BlockErrorMessage(errorNumber, QString::fromLatin1(query),
                                              QStringLiteral("reading"), number));
}

bool EndCut(ByteString& data, std::int16_t& outcome) {
    data.clear();
    outcome = kOutcomeAbort;
    return false;
}

}  // namespace

bool ReadBlock(Link& link, FormView& view, std::int16_t number, ByteString& data,
               std::uint8_t& attr, std::int16_t& outcome) {
    data.clear();
    const Reply& reply = link.Reply;

    // The size and the attribute.
    const std::uint8_t infoOp = OpCode(kReadInfoOp, number);
    int attempts = 0;
    for (;;) {
        if (RunExchange(link, BlockInfoQuery(number)) == Exchange::Cut) {
            return EndCut(data, outcome);
        }
        ++attempts;
        if (reply.Cmd == kEndOfReadCmd) {
            return false;
        }
        if (GoodInfoReply(reply, infoOp)) {
            break;
        }
        if (attempts < kReadSendsBeforeAsking) {
            continue;
        }
        const Answer answer = AskUser(view, kInfoErrorNumber, "BlockInfoQuery", number);
        if (link.Cut()) {
            return EndCut(data, outcome);
        }
        if (answer == Answer::Retry) {
            attempts = 0;
            continue;
        }
        if (answer == Answer::Abort) {
            outcome = kOutcomeAbort;
        }
        return false;
    }
    const int size = ByteAt(reply.Data, kInfoSizeHigh) * 256 + ByteAt(reply.Data, kInfoSizeLow);
    attr = ByteAt(reply.Data, kInfoAttr);

    // The contents. A block of size 0 still gets one request, for no bytes.
    const std::uint8_t dataOp = OpCode(kReadDataOp, number);
    do {
        const int remaining = size - static_cast<int>(data.size());
        const int count = remaining > kMaxReadChunk ? kMaxReadChunk : remaining;
        attempts = 0;
        for (;;) {
            const int offset = static_cast<int>(data.size());
            if (RunExchange(link, BlockDataQuery(number, offset, count)) == Exchange::Cut) {
                attr = 0;
                return EndCut(data, outcome);
            }
            ++attempts;
            if (reply.Cmd == kEndOfReadCmd) {
                return data.size() >= size;
            }
            // The phone may send fewer or more bytes than asked for; all are taken. A
            // reply with none, when some were asked for, brings the read no further.
            const ByteString chunk =
                reply.Data.mid(kChunkDataOffset, qMax(0, reply.Length - kChunkOverhead));
            if (GoodReply(reply, dataOp) && (count == 0 || !chunk.isEmpty())) {
                data += chunk;
                break;
            }
            if (attempts < kReadSendsBeforeAsking) {
                continue;
            }
            const Answer answer = AskUser(view, kDataErrorNumber, "BlockDataQuery", number);
            if (link.Cut()) {
                attr = 0;
                return EndCut(data, outcome);
            }
            if (answer == Answer::Retry) {
                attempts = 0;
                continue;
            }
            if (answer == Answer::Abort) {
                outcome = kOutcomeAbort;
            }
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
