/*
 * Reads a numbered block in two stages over checked exchanges: the info reply gives size and
 * attribute, then chunk requests fill the data until it reaches that size. The contrast read
 * builds on this and narrows the result to a usable first byte.
 */
#include "session/block_read.h"

#include "link/requests.h"
#include "session/exchange.h"

namespace velmora {

QCoro::Task<ReadResult> ReadBlock(Link& link, SessionUi& ui, std::int16_t number) {
    ReadResult out;
    out.block.Number = number;

    // The size and the attribute.
    const Exchanged info = co_await Exchange(link, ui, BlockInfo(number));
    switch (info.verdict) {
        case Verdict::Good:
            break;
        // A lost line or the program's end counts as an abort.
        case Verdict::Cut:
        case Verdict::Aborted:
            out.outcome = Outcome::Abort;
            co_return out;
        case Verdict::EndOfRead:
            out.missing = true;
            co_return out;
        // A skip leaves the outcome Done, so only whole, still false, tells the caller there is no
        // block.
        default:
            co_return out;
    }
    const int size = BlockInfoSize(info.heard.reply);
    out.block.Attr = BlockInfoAttr(info.heard.reply);

    // The contents. A block of size 0 still gets one request, for no bytes.
    ByteString& data = out.block.Data;
    do {
        // The bytes gathered so far are also the next offset, so the last request asks only for
        // the remainder.
        const int count = qMin(kMaxReadChunk, size - static_cast<int>(data.size()));
        const Exchanged chunk =
            co_await Exchange(link, ui, BlockChunk(number, static_cast<int>(data.size()), count));
        switch (chunk.verdict) {
            case Verdict::Good:
                data += ChunkData(chunk.heard.reply);
                break;
            case Verdict::EndOfRead:
                // True here only for an announced size of 0; otherwise the loop runs only while
                // data is short.
                out.whole = data.size() >= size;
                co_return out;
            case Verdict::Cut:
            case Verdict::Aborted:
                out.outcome = Outcome::Abort;
                [[fallthrough]];
            default:
                // A block skipped or given up keeps no data.
                data.clear();
                out.block.Attr = 0;
                co_return out;
        }
    } while (data.size() < size);
    out.whole = true;
    co_return out;
}

QCoro::Task<ReadResult> ReadContrast(Link& link, SessionUi& ui) {
    ReadResult read = co_await ReadBlock(link, ui, kContrastBlock);
    if (read.outcome != Outcome::Done) {
        co_return read;
    }
    // Catches skipped and cut-short reads, which arrive as Done. Emptiness is tested before the
    // first byte is touched; 63 passes, 64 aborts.
    if (!read.whole || read.block.Data.isEmpty() || ByteAt(read.block.Data, 0) > kMaxContrast) {
        read.outcome = Outcome::Abort;
    }
    co_return read;
}

// Expects a result from ReadContrast, where Done guarantees a first byte.
std::int16_t ContrastOf(const ReadResult& read) {
    return read.outcome == Outcome::Done ? ByteAt(read.block.Data, 0) : 0;
}

}  // namespace velmora
