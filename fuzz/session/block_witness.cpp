/*
 * Follows each request and reply of a session and fails the run when a block write breaks its
 * rules. Request passes what goes out to Judge, which notes the step taken and the answer awaited;
 * WaitEnded passes the reply to Settle, which marks that step acknowledged or adds to the read.
 * Judge tests a chunk or commit against the acknowledgement Settle left, so the two must be called
 * in the order of the session itself. Answered ends a step the user gave up, and Guided holds the
 * window's text against the block read back.
 */
#include "fuzz/session/block_witness.h"

#include <QString>
#include <QtGlobal>

#include "fuzz/session/fuzz_common.h"
#include "link/frame.h"
#include "link/requests.h"
#include "session/block.h"
#include "session/block_write.h"
#include "session/boot.h"
#include "session/guidance.h"

namespace velmora::fuzz {

// The phone takes a write in chunks of this many bytes, the last one the rest.
constexpr int kChunkBytes = 20;

void BlockWitness::Request(const ByteString& req, int contrast) {
    const bool announcement = req.size() >= 4 && ByteAt(req, 0) == velmora::kBlockKind &&
                              IsBlockOp(ByteAt(req, 3), velmora::kWriteInfoOp);
    Judge(req, contrast);
    // Set only after Judge, which needs to know whether the request before this one was an
    // announcement.
    m_lastWasAnnouncement = announcement;
}

void BlockWitness::WaitEnded(const velmora::Reply& reply) {
    Settle(reply);
}

// Boxes are told apart by how their text starts; the space after the number keeps one number from
// matching a longer one.
void BlockWitness::Answered(const velmora::Message& m, velmora::Answer answer) {
    if (answer == velmora::Answer::Retry) {
        return;  // the same request goes out again
    }
    if (m.text.startsWith(QStringLiteral("Error №15 "))) {
        // The next announcement then counts as a new write and takes the contrast of that moment.
        m_lastWasAnnouncement = false;
        m_step = WriteStep::None;
    } else if (m.text.startsWith(QStringLiteral("Error №16 "))) {
        m_chunkGivenUp = true;
        m_step = WriteStep::None;
    } else if (m.text.startsWith(QStringLiteral("Error №17 "))) {
        // Only the step ends here: m_readBackDue stays set, so the next read still checks the
        // commit.
        m_step = WriteStep::None;
    } else if (m.text.startsWith(QStringLiteral("Error №5 "))) {
        m_readBackDue = false;  // a read that checks a write ends here, without its data
    }
}

void BlockWitness::Guided(const QString& text) const {
    const int v = m_writeValue;
    // Negative until a write has been announced since the last Forget, so there is no result to
    // judge.
    if (v < 0) {
        return;
    }
    namespace g = velmora::guidance;
    if (text == g::StoredAndChecked(v) || text == g::StoredAfterAll(v)) {
        if (!ReadBackAsWritten()) {
            Fail(
                "the window says a write was checked, but its block did not read back as "
                "written");
        }
    } else if (text == g::Stored(v)) {
        if (ReadBackAsWritten()) {
            Fail("a write read back as written, but the window does not say it was checked");
        }
    } else if (text == g::NotStoredWhole(v) ||
               (m_readBackWhole && !m_readBackData.isEmpty() &&
                text == g::NotStoredHolds(v, ByteAt(m_readBackData, 0)))) {
        // This claim needs a read-back that ended whole and differs from what was written: with 32
        // written and a block read back that starts with 31, it holds.
        if (!m_readBackWhole || ReadBackAsWritten()) {
            Fail(
                "the window says a write was not stored, but its block read back as written "
                "or not at all");
        }
    }
}

// The value goes into a copy. m_data keeps the first byte it was read with, even after a write
// that succeeded, as a read-back does not replace it.
ByteString BlockWitness::Written() const {
    ByteString block = m_data;
    if (!block.isEmpty()) {
        block[0] = static_cast<char>(m_writeValue);
    }
    return block;
}

void BlockWitness::Judge(const ByteString& req, int contrast) {
    if (req.size() == 1 && ByteAt(req, 0) == velmora::kBootProbe) {
        Forget();  // an Init run starts from no block
        return;
    }
    if (req == velmora::QuitQuery()) {
        Forget();
        return;
    }
    // A request of another kind between two steps ends the write, so a chunk or commit after it
    // fails the order checks. m_readBackDue is left alone, so such a request between a commit and
    // its read-back does no harm.
    if (req.size() < 4 || ByteAt(req, 0) != velmora::kBlockKind) {
        m_step = WriteStep::None;  // a write's steps go one after the other
        return;
    }
    const std::uint8_t cmd = ByteAt(req, 3);
    if (IsBlockOp(cmd, velmora::kReadInfoOp)) {
        m_step = WriteStep::None;
        if (m_readBackDue) {
            m_readBackWhole = false;
        }
        // An info request starts the read afresh, also when it is sent again; size -1 makes Settle
        // ignore data until a good info reply has come.
        m_readData.clear();
        m_readSize = -1;
        m_readBack = m_readBackDue;
        m_awaiting = Awaiting::Info;
        m_op = cmd;
    } else if (IsBlockOp(cmd, velmora::kReadDataOp)) {
        m_step = WriteStep::None;
        m_readBackDue = false;  // the read is under way; m_readBack says which it is
        m_awaiting = Awaiting::Data;
        m_op = cmd;
    } else if (IsBlockOp(cmd, velmora::kWriteInfoOp)) {
        RequireBlock();
        // The write carries the value of the moment it began; an announcement sent
        // again is the same write (a failed send or Retry), and edits made meanwhile
        // wait for the next one.
        if (!m_lastWasAnnouncement) {
            m_writeValue = contrast;
            m_chunkGivenUp = false;
        }
        m_readBackDue = false;
        if (m_writeValue < 0 || m_writeValue > velmora::kMaxContrast) {
            Fail("a write of a contrast value outside 0 to 63");
        }
        if (req != velmora::WBlockInfoQuery(velmora::kContrastBlock,
                                            static_cast<int>(m_data.size()), m_attr)) {
            Fail("the write's announcement does not match the block read");
        }
        m_step = WriteStep::Announced;
        m_stepAcknowledged = false;
        m_awaiting = Awaiting::Announcement;
        m_op = cmd;
    } else if (IsBlockOp(cmd, velmora::kWriteDataOp)) {
        RequireBlock();
        // Runs before the offset and count are used, as it tests that the request is long enough
        // to hold them.
        CheckChunk(req);
        const int offset = Word(req, 6);
        // Length counts the op, two bytes of number, two of offset and the trailer besides the
        // data, so a Length of 26 means 20 bytes.
        const int count = ByteAt(req, 1) - 6;
        CheckChunkOrder(offset, count);
        m_step = WriteStep::Chunk;
        m_stepAcknowledged = false;
        m_chunkOffset = offset;
        m_chunkCount = count;
        m_awaiting = Awaiting::Chunk;
        m_op = cmd;
    } else if (IsBlockOp(cmd, velmora::kWriteOkOp)) {
        RequireBlock();
        if (req != velmora::WBlockOKQuery(velmora::kContrastBlock)) {
            Fail("a commit for another block");
        }
        if (m_chunkGivenUp) {
            Fail("a commit after a chunk of the write was given up");
        }
        CheckCommitOrder();
        m_step = WriteStep::Commit;
        m_stepAcknowledged = false;
        // Drops the read-back of an earlier write, so that Guided cannot judge this one by it.
        m_readBackWhole = false;
        // Whether the phone acknowledges it or not, the block is read back next.
        m_readBackDue = true;
        m_awaiting = Awaiting::Commit;
        m_op = cmd;
    }
}

// Fields not reset here are read only behind one that is: m_attr behind m_whole, m_readBackData
// behind m_readBackWhole, m_op behind m_awaiting. m_lastWasAnnouncement is set by Request once
// Judge returns.
void BlockWitness::Forget() {
    m_data.clear();
    m_whole = false;
    m_readData.clear();
    m_readSize = -1;
    m_readBack = false;
    m_readBackDue = false;
    m_chunkGivenUp = false;
    m_awaiting = Awaiting::Nothing;
    m_writeValue = -1;
    m_step = WriteStep::None;
    m_readBackWhole = false;
}

void BlockWitness::Settle(const velmora::Reply& r) {
    const Awaiting was = m_awaiting;
    if (was == Awaiting::Nothing) {
        return;
    }
    // The reply must carry the very op that was sent; the other code of the same operation does
    // not count.
    const bool good = velmora::TrailerOk(r.Data, r.Length) && r.Cmd == m_op &&
                      r.Kind == velmora::kBlockKind && r.Status != velmora::ReplyStatus::BadCheck;
    if (was == Awaiting::Announcement || was == Awaiting::Chunk) {
        // A step that says "still writing" is awaited again: its last wait decides.
        m_stepAcknowledged = good;
        return;
    }
    // For reads and the commit the first wait settles the matter; later waits change nothing until
    // another request is sent.
    m_awaiting = Awaiting::Nothing;
    if (was == Awaiting::Info && r.Cmd == velmora::kEndOfReadCmd) {
        m_readBackDue = false;  // the phone has no block: the read ends before its data
        return;
    }
    // A bad reply adds nothing: a commit stays unacknowledged and may be sent again, and a data
    // request can be repeated without its bytes counting twice.
    if (!good) {
        return;
    }
    if (was == Awaiting::Commit) {
        m_stepAcknowledged = true;
        return;  // the read-back follows the commit however it was answered
    }
    if (was == Awaiting::Info) {
        // A short info reply, or a size the signed 16-bit size cannot hold, is no read.
        if (r.Data.size() < 7 || ByteAt(r.Data, 5) >= 0x80) {
            return;
        }
        // The low byte comes first: 2D 00 is a size of 45.
        m_readSize = Word(r.Data, 4);
        m_readAttr = ByteAt(r.Data, 6);
        return;
    }
    if (m_readSize < 0) {
        return;
    }
    // Length counts the command and the trailer besides the data, so 22 means 20 bytes from offset
    // 4. The lower bound keeps a Length of 0 or 1 from giving a negative count.
    const qsizetype count = qMax<qsizetype>(r.Length - 2, 0);
    m_readData += r.Data.mid(4, count);
    // The data may take several replies, and until the announced size is reached neither branch
    // runs. A read cut short thus leaves the block kept as it was.
    if (m_readData.size() >= m_readSize && !m_readBack) {
        m_data = m_readData;
        m_attr = m_readAttr;
        m_whole = true;
    } else if (m_readData.size() >= m_readSize) {
        m_readBackWhole = true;
        m_readBackData = m_readData;
    }
}

void BlockWitness::CheckChunkOrder(int offset, int count) {
    const int size = static_cast<int>(m_data.size());
    // A block of 45 bytes goes out as 20 at offset 0, 20 at 20 and 5 at 40.
    if (count != qMin(kChunkBytes, size - offset)) {
        Fail("a chunk of another size than the write's chunks");
    }
    switch (m_step) {
        case WriteStep::None:
        case WriteStep::Commit:
            Fail("a chunk outside a write: its announcement was given up or never sent");
            break;
        case WriteStep::Announced:
            if (!m_stepAcknowledged) {
                Fail("a chunk after an announcement the phone did not acknowledge");
            }
            if (offset != 0) {
                Fail("a write whose first chunk is not at offset 0");
            }
            break;
        case WriteStep::Chunk:
            // Without an acknowledgement only the same chunk may go out again; with one, the
            // offset must move on by the last count, as from 20 to 40.
            if (!m_stepAcknowledged && offset != m_chunkOffset) {
                Fail("a chunk sent before the one before it was acknowledged");
            }
            if (m_stepAcknowledged && offset != m_chunkOffset + m_chunkCount) {
                Fail("chunks out of order: one after the acknowledged chunk is not the next");
            }
            break;
    }
}

void BlockWitness::CheckCommitOrder() {
    switch (m_step) {
        case WriteStep::None:
        case WriteStep::Announced:
            Fail("a commit outside a write, or before any chunk");
            break;
        case WriteStep::Chunk:
            if (!m_stepAcknowledged) {
                Fail("a commit after a chunk the phone did not acknowledge");
            }
            // The last chunk must end exactly at the block's end, as 40 + 5 does for 45 bytes.
            if (m_chunkOffset + m_chunkCount != m_data.size()) {
                Fail("a commit before every chunk of the block was sent");
            }
            break;
        case WriteStep::Commit:
            if (m_stepAcknowledged) {
                Fail("a commit sent again after the phone acknowledged it");
            }
            break;
    }
}

void BlockWitness::RequireBlock() {
    // Judge calls this before each write step is checked, so CheckChunk can count on a first byte
    // to replace.
    if (!m_whole || m_data.isEmpty() || ByteAt(m_data, 0) > velmora::kMaxContrast) {
        Fail("a write with no block read whole");
    }
}

void BlockWitness::CheckChunk(const ByteString& req) {
    // Four bytes of header, two of number, two of offset, at least one of data and the trailer
    // make 10.
    if (req.size() < 10) {
        Fail("a chunk too short to carry its offset");
    }
    const int offset = Word(req, 6);
    const qsizetype count = ByteAt(req, 1) - 6;
    if (count < 0 || count > velmora::kWriteChunkSize || offset + count > m_data.size()) {
        Fail("a chunk outside the block read");
    }
    // Only the first byte differs from the block read, so the new value shows in the chunk at
    // offset 0 and later chunks must match the block as it was read.
    ByteString expected = m_data;
    expected[0] = static_cast<char>(m_writeValue);
    if (req !=
        velmora::WBlockDataQuery(velmora::kContrastBlock, offset, expected.mid(offset, count))) {
        Fail("a chunk whose bytes are not those of the block read");
    }
}

}  // namespace velmora::fuzz
