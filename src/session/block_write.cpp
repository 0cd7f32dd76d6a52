#include "session/block_write.h"

#include "link/requests.h"
#include "session/exchange.h"

namespace velmora {

namespace {

std::int16_t OutcomeOf(Answer answer) {
    return answer == Answer::Abort ? kOutcomeAbort : kOutcomeSkip;
}

std::function<bool(const Heard&)> Echoes(std::uint8_t op) {
    return [op](const Heard& h) { return BlockReplyGood(h.reply, op); };
}

}  // namespace

QCoro::Task<std::int16_t> WriteBlock(Link& link, SessionUi& ui, BlockRecord block) {
    const std::int16_t number = block.Number;
    const auto size = static_cast<int>(block.Data.size());

    // The announcement. After Ignore or Abort here nothing of the block has gone out:
    // neither data nor commit follow.
    const Exchanged announced = co_await CheckedExchange(
        link, ui, kWBlockInfoRequest, WBlockInfoQuery(number, size, block.Attr),
        Echoes(OpCode(kWriteInfoOp, number)), number);
    if (announced.verdict == Verdict::Cut) {
        co_return kOutcomeAbort;
    }
    if (announced.verdict != Verdict::Good) {
        co_return OutcomeOf(*announced.answer);
    }
    // The user's latest answer in this write decides whether the commit may ask again.
    std::optional<Answer> lastAnswer = announced.answer;
    std::int16_t outcome = kOutcomeDone;

    // The data. At least one chunk goes out, an empty one for an empty block. A chunk the
    // user gives up on still leads to the commit.
    const std::uint8_t dataOp = OpCode(kWriteDataOp, number);
    int offset = 0;
    do {
        const int count = qMin(kWriteChunkSize, size - offset);
        const Exchanged chunk = co_await CheckedExchange(
            link, ui, kWBlockDataRequest,
            WBlockDataQuery(number, offset, block.Data.mid(offset, count)), Echoes(dataOp), number);
        if (chunk.verdict == Verdict::Cut) {
            co_return kOutcomeAbort;
        }
        if (chunk.answer) {
            lastAnswer = chunk.answer;
        }
        if (chunk.verdict != Verdict::Good) {
            outcome = OutcomeOf(*chunk.answer);
            break;
        }
        offset += count;
    } while (offset < size);

    // The commit. A user who gave up on a chunk is not asked again about it.
    ExchangeOptions commitOptions;
    commitOptions.mayAsk = !lastAnswer || *lastAnswer == Answer::Retry;
    const Exchanged commit =
        co_await CheckedExchange(link, ui, kWBlockOKRequest, WBlockOKQuery(number),
                                 Echoes(OpCode(kWriteOkOp, number)), number, commitOptions);
    switch (commit.verdict) {
        case Verdict::Good:
            co_return outcome;
        case Verdict::Cut:
            co_return kOutcomeAbort;
        case Verdict::Failed:
            co_return OutcomeOf(*lastAnswer);
        default:
            co_return OutcomeOf(*commit.answer);
    }
}

QCoro::Task<std::int16_t> WriteContrast(Link& link, SessionUi& ui, std::int16_t value,
                                        BlockRecord block) {
    if (block.Data.isEmpty() || value < 0 || value > 0xFF) {
        co_return kOutcomeDone;
    }
    block.Data[0] = static_cast<char>(value);
    co_return co_await WriteBlock(link, ui, std::move(block));
}

}  // namespace velmora
