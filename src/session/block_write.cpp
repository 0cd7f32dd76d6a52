#include "session/block_write.h"

#include <optional>

#include "link/frame.h"
#include "link/requests.h"
#include "session/messages.h"

namespace velmora {

namespace {

enum class Step { Good, Failed, Stopped };

// Where reception is armed around the write of a request. Bytes that came in before the
// arming are still delivered by the serial control, so the place changes nothing that is
// assembled; each step keeps the order it has always had on the line.
enum class Arming {
    AfterWrite,               // the wait arms: RThreshold, then InputLen
    AfterWriteInputLenFirst,  // InputLen, then RThreshold, then the wait
    BeforeWrite,              // RThreshold, then InputLen, then the write
};

class BlockWriter {
public:
    BlockWriter(Link& link, FormView& view, const BlockRecord& block, std::int16_t& outcome)
        : m_link(link), m_view(view), m_block(block), m_outcome(outcome) {}

    void Run() {
        if (!Announce()) {
            return;
        }
        if (!SendData()) {
            return;
        }
        Commit();
    }

private:
    // False when the write ends here.
    bool Announce() {
        const std::uint8_t op = OpCode(kWriteInfoOp, m_block.Number);
        const ByteString request =
            WBlockInfoQuery(m_block.Number, static_cast<int>(m_block.Data.size()), m_block.Attr);
        int attempts = 0;
        for (;;) {
            const Step step = Exchange(request, op, Arming::AfterWrite, true);
            if (step == Step::Stopped) {
                return Stop();
            }
            ++attempts;
            if (step == Step::Good) {
                return true;
            }
            if (attempts < kWriteTries) {
                continue;
            }
            const Answer answer = Ask(15, QStringLiteral("WBlockInfoQuery"));
            if (answer == Answer::Retry) {
                attempts = 0;
                continue;
            }
            // Nothing of the block has gone out: neither data nor commit follow.
            m_outcome = answer == Answer::Abort ? kOutcomeAbort : kOutcomeSkip;
            return false;
        }
    }

    // False when the write ends here; a chunk the user gives up on still leads to the
    // commit.
    bool SendData() {
        const std::uint8_t op = OpCode(kWriteDataOp, m_block.Number);
        const auto size = static_cast<int>(m_block.Data.size());
        int offset = 0;
        // At least one chunk goes out, an empty one for an empty block.
        do {
            const int count = qMin(kWriteChunkSize, size - offset);
            const ByteString request =
                WBlockDataQuery(m_block.Number, offset, m_block.Data.mid(offset, count));
            int attempts = 0;
            for (;;) {
                const Step step = Exchange(request, op, Arming::AfterWriteInputLenFirst, true);
                if (step == Step::Stopped) {
                    return Stop();
                }
                ++attempts;
                if (step == Step::Good) {
                    offset += count;
                    break;
                }
                if (attempts < kWriteTries) {
                    continue;
                }
                const Answer answer = Ask(16, QStringLiteral("WBlockDataQuery"));
                if (answer == Answer::Retry) {
                    attempts = 0;
                    continue;
                }
                m_outcome = answer == Answer::Abort ? kOutcomeAbort : kOutcomeSkip;
                return true;
            }
        } while (offset < size);
        return true;
    }

    void Commit() {
        const std::uint8_t op = OpCode(kWriteOkOp, m_block.Number);
        const ByteString request = WBlockOKQuery(m_block.Number);
        int attempts = 0;
        for (;;) {
            // "Still writing" is no answer to the commit: it counts as a failed send.
            const Step step = Exchange(request, op, Arming::BeforeWrite, false);
            if (step == Step::Stopped) {
                Stop();
                return;
            }
            ++attempts;
            if (step == Step::Good) {
                return;
            }
            if (attempts < kWriteTries) {
                continue;
            }
            // A user who gave up on a chunk is not asked again about the commit.
            if (!m_lastAnswer || *m_lastAnswer == Answer::Retry) {
                Ask(17, QStringLiteral("WBlockOKQuery"));
            }
            if (*m_lastAnswer == Answer::Retry) {
                attempts = 0;
                continue;
            }
            m_outcome = *m_lastAnswer == Answer::Abort ? kOutcomeAbort : kOutcomeSkip;
            return;
        }
    }

    // One send of request and the waits for its answer.
    Step Exchange(const ByteString& request, std::uint8_t op, Arming arming, bool waitWhileBusy) {
        if (m_link.Cut()) {
            return Step::Stopped;
        }
        SerialControl& com = m_link.Com();
        if (arming == Arming::BeforeWrite) {
            m_link.Arm();
        }
        com.Output(request);
        if (arming == Arming::AfterWriteInputLenFirst) {
            com.InputLen(0);
            com.RThreshold(1);
        }
        WaitEnd end = m_link.AwaitReply(kWriteWaitMs, kWriteMinBytes);
        // The phone says it is still writing: its real answer follows without a resend.
        for (int busy = 0;
             waitWhileBusy && busy < kMaxBusyReplies && Waited(end) && m_link.Reply.Cmd == kBusyCmd;
             ++busy) {
            end = m_link.AwaitReply(kWriteWaitMs, kWriteMinBytes);
        }
        if (!Waited(end)) {
            return Step::Stopped;
        }
        return Good(op) ? Step::Good : Step::Failed;
    }

    static bool Waited(WaitEnd end) { return end == WaitEnd::Reply || end == WaitEnd::TimedOut; }

    bool Good(std::uint8_t op) const {
        const Reply& r = m_link.Reply;
        return TrailerOk(r.Data, r.Length) && r.Cmd == op && r.Kind == kBlockKind &&
               r.Status != kReplyBadCheck;
    }

    Answer Ask(int errorNumber, const QString& query) {
        Answer answer = m_view.ShowMessage(
            BlockErrorMessage(errorNumber, query, QStringLiteral("writing"), m_block.Number));
        if (answer != Answer::Abort && answer != Answer::Retry) {
            answer = Answer::Ignore;  // the box's default: skip this block
        }
        m_lastAnswer = answer;
        return answer;
    }

    // The line is gone or the program is ending: no box, nothing more on the line.
    bool Stop() {
        m_outcome = kOutcomeAbort;
        return false;
    }

    Link& m_link;
    FormView& m_view;
    const BlockRecord& m_block;
    std::int16_t& m_outcome;
    std::optional<Answer> m_lastAnswer;
};

}  // namespace

void WriteBlock(Link& link, FormView& view, const BlockRecord& block, std::int16_t& outcome) {
    BlockWriter(link, view, block, outcome).Run();
}

void WriteContrast(Link& link, FormView& view, std::int16_t value, const BlockRecord& block,
                   std::int16_t& outcome) {
    if (block.Data.isEmpty() || value < 0 || value > 0xFF) {
        return;
    }
    BlockRecord copy = block;
    copy.Data[0] = static_cast<char>(value);
    WriteBlock(link, view, copy, outcome);
}

}  // namespace velmora
