#include "session/block_write.h"

#include "link/requests.h"
#include "session/exchange.h"

namespace velmora {

namespace {

Outcome OutcomeOf(Answer answer) {
    return answer == Answer::Abort ? Outcome::Abort : Outcome::Skip;
}

}  // namespace

QCoro::Task<WriteResult> WriteBlock(Link& link, SessionUi& ui, BlockRecord block, const bool* halt,
                                    std::function<void()> committing) {
    const std::int16_t number = block.Number;
    const auto size = static_cast<int>(block.Data.size());
    ExchangeOptions options;
    if (halt != nullptr) {
        options.halted = [halt] { return *halt; };
    }
    WriteResult out;
    // A lost line or the program's end stops the write as an abort; so does a halt.
    const auto stopped = [&out](Verdict verdict) {
        out.outcome = Outcome::Abort;
        out.halted = verdict == Verdict::Halted;
        return out;
    };

    // The announcement. After Ignore or Abort here nothing of the block has gone out.
    const Exchanged announced =
        co_await Exchange(link, ui, WriteAnnouncement(number, size, block.Attr), options);
    if (announced.verdict == Verdict::Cut || announced.verdict == Verdict::Halted) {
        co_return stopped(announced.verdict);
    }
    if (announced.verdict != Verdict::Good) {
        out.outcome = OutcomeOf(*announced.answer);
        co_return out;
    }

    // The data. At least one chunk goes out, an empty one for an empty block. A chunk the
    // user gives up on ends the write without its commit: a phone told to commit then might
    // store the block with that chunk missing.
    int offset = 0;
    do {
        const int count = qMin(kWriteChunkSize, size - offset);
        const Exchanged chunk = co_await Exchange(
            link, ui, WriteChunk(number, offset, block.Data.mid(offset, count)), options);
        if (chunk.verdict == Verdict::Cut || chunk.verdict == Verdict::Halted) {
            co_return stopped(chunk.verdict);
        }
        if (chunk.verdict != Verdict::Good) {
            out.outcome = OutcomeOf(*chunk.answer);
            co_return out;
        }
        offset += count;
    } while (offset < size);

    // The commit, once every chunk was acknowledged. Asked before each send of the commit:
    // a halt counts before the first send only.
    ExchangeOptions commitOptions = options;
    commitOptions.halted = [halt, &out, &committing] {
        if (out.commitSent) {
            return false;
        }
        if (halt != nullptr && *halt) {
            return true;
        }
        out.commitSent = true;
        if (committing) {
            committing();
        }
        return false;
    };
    const Exchanged commit = co_await Exchange(link, ui, Commit(number), commitOptions);
    switch (commit.verdict) {
        case Verdict::Good:
            out.committed = true;
            co_return out;
        case Verdict::Cut:
        case Verdict::Halted:
            co_return stopped(commit.verdict);
        case Verdict::Skipped:
        case Verdict::Aborted:
            out.outcome = OutcomeOf(*commit.answer);
            co_return out;
        default:
            // The commit has a box, so every failure ends in the user's answer.
            out.outcome = Outcome::Abort;
            co_return out;
    }
}

std::optional<BlockRecord> WithContrast(BlockRecord block, std::int16_t value) {
    if (block.Data.isEmpty() || value < 0 || value > 0xFF) {
        return std::nullopt;
    }
    block.Data[0] = static_cast<char>(value);
    return block;
}

}  // namespace velmora
