// The loader's parameter-block requests: the read, and the write in three steps.
#include <algorithm>

#include "frame_bytes.h"
#include "phone_core.h"

namespace velmora::phone {

namespace {

using namespace bytes;

// A data reply is one frame: the code, the bytes and the trailer in at most 255 bytes.
constexpr int kMaxChunkReply = kMaxPayload - 2;

// Length bytes of the block requests; a chunk's is kWriteDataLength plus its byte count.
constexpr int kBlockInfoLength = 4;
constexpr int kBlockDataLength = 8;
// The code, two bytes each of block number and size, the attribute byte and the trailer: 1 + 2 + 2
// + 1 + 1 = 7.
constexpr int kWriteInfoLength = 7;
// This is the length with no data at all: code 1, block 2, offset 2 and trailer 1.
constexpr int kWriteDataLength = 6;
constexpr int kCommitLength = 4;

// The echo of a write step; a short one lacks the block number.
ByteString Echo(std::uint8_t op, std::int16_t block, bool shortReply) {
    return shortReply ? BlockFrame(OneByte(op)) : CodeReply(op, block);
}

}  // namespace

// Takes a whole frame and checks it from the outside in: trailer, minimum length, code, code
// against block number, then the exact length for the operation. A frame that fails goes to
// Unknown and reaches no handler, so it touches neither the store nor a pending write.
void PhoneCore::HandleBlockFrame(const ByteString& frame) {
    const qsizetype size = frame.size();
    if (Xor(frame.left(size - 1)) != ByteAt(frame, size - 1)) {
        Unknown(frame, QStringLiteral("bad trailer"));
        return;
    }
    const int length = ByteAt(frame, 1);
    // Four payload bytes are the least that hold a code, a block number and a trailer. Without
    // this check the block number read below could take in the trailer or run beyond the frame.
    if (length < kBlockInfoLength) {
        Unknown(frame, QStringLiteral("too short for a block request"));
        return;
    }
    const std::uint8_t op = ByteAt(frame, kCmdOffset);
    // The field is signed: 8F 13 gives 5007, while values from 0x8000 up become negative and so
    // count as low blocks in CodeFor.
    const auto block = static_cast<std::int16_t>(Word(frame, kBlockOffset));
    const auto is = [op](BlockCodes o) { return op == o.low || op == o.high; };
    const BlockCodes ops[] = {kReadInfoCodes, kReadDataCodes, kWriteInfoCodes, kWriteDataCodes,
                              kCommitCodes};
    const auto match = std::find_if(std::begin(ops), std::end(ops), is);
    if (match == std::end(ops)) {
        Unknown(frame, QStringLiteral("unknown block operation"));
        return;
    }
    // A known code is not enough, it must belong to the block's range. Reading the info of block
    // 5007 takes 0x15; 0x05 with that number is turned away here.
    if (op != CodeFor(*match, block)) {
        Unknown(frame,
                QStringLiteral("code %1 is not the one for block %2").arg(Hex2(op)).arg(block));
        return;
    }
    const auto wrongLength = [&] { Unknown(frame, QStringLiteral("wrong length")); };
    if (is(kReadInfoCodes)) {
        length == kBlockInfoLength ? OnBlockInfo(block, op) : wrongLength();
    } else if (is(kReadDataCodes)) {
        // Only the chosen side of the conditional is evaluated, so offset and count are read only
        // once the length shows that they are there.
        length == kBlockDataLength
            ? OnBlockData(block, op, Word(frame, kArgOffset), Word(frame, kArgOffset + 2))
            : wrongLength();
    } else if (is(kWriteInfoCodes)) {
        length == kWriteInfoLength
            ? OnWriteInfo(block, op, Word(frame, kArgOffset), ByteAt(frame, kArgOffset + 2))
            : wrongLength();
    } else if (is(kWriteDataCodes)) {
        // The data starts at byte 8, after header, code, block number and offset. With a length of
        // 16 the chunk is 16 - 6 = 10 bytes, at 8 to 17, and the trailer at 18 stays out of it. A
        // length of 6 gives an empty chunk.
        const qsizetype dataStart = kArgOffset + 2;
        length >= kWriteDataLength ? OnWriteData(block, op, Word(frame, kArgOffset),
                                                 frame.mid(dataStart, length - kWriteDataLength))
                                   : wrongLength();
    } else {
        length == kCommitLength ? OnCommit(block, op) : wrongLength();
    }
}

void PhoneCore::OnBlockInfo(std::int16_t block, std::uint8_t op) {
    const Treatment t = Take(Step::BlockInfo, QStringLiteral("BlockInfoQuery"),
                             QStringLiteral("block=%1").arg(block));
    if (t.silent) {
        return;
    }
    // An info request opens a new read, so the chunks that endOfReadAfter limits are counted from
    // zero again. A request treated as silent returns earlier and leaves the count alone.
    m_chunksThisRead = 0;
    const StoredBlock* stored = m_store.Find(block);
    if (stored == nullptr) {
        emit Noted(QStringLiteral("no block %1: end of read").arg(block));
        Answer(CodeReply(kEndOfReadCode, block), true, t, block);
        return;
    }
    // The reply carries the size, low byte first, and not the block number: 300 bytes go out as 2C
    // 01, followed by the attribute.
    ByteString payload = OneByte(op) + TwoBytes(static_cast<int>(stored->data.size()));
    if (t.shortReply) {
        payload.chop(1);  // the size's high byte and the attribute are missing
    } else {
        payload.append(static_cast<char>(stored->attr));
    }
    Answer(BlockFrame(payload), true, t, block);
}

void PhoneCore::OnBlockData(std::int16_t block, std::uint8_t op, int offset, int count) {
    const Treatment t =
        Take(Step::BlockData, QStringLiteral("BlockDataQuery"),
             QStringLiteral("block=%1 offset=%2 count=%3").arg(block).arg(offset).arg(count));
    if (t.silent) {
        return;
    }
    const StoredBlock* stored = m_store.Find(block);
    const qsizetype size = stored != nullptr ? stored->data.size() : 0;
    QString endWhy;
    if (stored == nullptr) {
        endWhy = QStringLiteral("no block %1").arg(block);
    } else if (offset > size || (offset == size && count > 0)) {
        endWhy = QStringLiteral("offset %1 is past the end of block %2 (%3 bytes)")
                     .arg(offset)
                     .arg(block)
                     .arg(size);
    } else if (m_misbehaviour.endOfReadAfter >= 0 &&
               m_chunksThisRead >= m_misbehaviour.endOfReadAfter) {
        endWhy = QStringLiteral("told to end the read after %1 chunk(s)")
                     .arg(m_misbehaviour.endOfReadAfter);
    }
    // This return also guards the use of stored below, since a missing block always sets endWhy.
    if (!endWhy.isEmpty()) {
        emit Noted(QStringLiteral("end of read: %1").arg(endWhy));
        Answer(CodeReply(kEndOfReadCode, block), true, t, block);
        return;
    }
    // A request may ask for more than is left or than one frame holds, and gets what fits. For a
    // block of 300 bytes, offset 0 with count 300 yields 253 bytes, and offset 253 then yields the
    // last 47.
    qsizetype n = std::min<qsizetype>({count, size - offset, kMaxChunkReply});
    if (t.shortReply) {
        // The halving rounds down, so 47 bytes become 23 and a single byte becomes an empty reply.
        n /= 2;
    }
    ++m_chunksThisRead;
    Answer(BlockFrame(OneByte(op) + stored->data.mid(offset, n)), true, t, block);
}

void PhoneCore::OnWriteInfo(std::int16_t block, std::uint8_t op, int size, std::uint8_t attr) {
    const Treatment t =
        Take(Step::WriteInfo, QStringLiteral("WBlockInfoQuery"),
             QStringLiteral("block=%1 size=%2 attr=%3").arg(block).arg(size).arg(Hex2(attr)));
    if (t.silent) {
        return;
    }
    // Only a block the store already holds can be written. This refusal and the next come before
    // m_write is assigned, so an earlier announcement survives them.
    if (m_store.Find(block) == nullptr) {
        emit Noted(QStringLiteral("no block %1 to write: no answer").arg(block));
        return;
    }
    if (size > kMaxBlockSize) {
        emit Noted(QStringLiteral("a block of %1 bytes does not fit: no answer").arg(size));
        return;
    }
    // A new announcement replaces any pending write, even one for the same block, and its chunks
    // are lost. The data starts as zeros with each byte marked as not yet written, which is what
    // OnCommit counts.
    m_write = PendingWrite{block, attr, ByteString(size, '\0'),
                           std::vector<bool>(static_cast<std::size_t>(size), false)};
    Answer(Echo(op, block, t.shortReply), true, t, block);
}

void PhoneCore::OnWriteData(std::int16_t block, std::uint8_t op, int offset,
                            const ByteString& chunk) {
    const Treatment t = Take(
        Step::WriteData, QStringLiteral("WBlockDataQuery"),
        QStringLiteral("block=%1 offset=%2 count=%3").arg(block).arg(offset).arg(chunk.size()));
    if (t.silent) {
        return;
    }
    if (!m_write || m_write->block != block) {
        emit Noted(
            QStringLiteral("data for block %1 without its announcement: no answer").arg(block));
        return;
    }
    // A chunk that overruns is refused whole, before any byte is copied. With 10 bytes announced,
    // 2 bytes at offset 8 fit, but 3 would end at 11.
    if (offset + chunk.size() > m_write->data.size()) {
        emit Noted(QStringLiteral("chunk at %1 of %2 bytes overruns the announced %3: no answer")
                       .arg(offset)
                       .arg(chunk.size())
                       .arg(m_write->data.size()));
        return;
    }
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        m_write->data[offset + i] = chunk[i];
        // Marking single bytes lets chunks come in any order, overlap or be sent again: a repeated
        // byte is counted once, so repeats cannot hide a gap.
        m_write->written[static_cast<std::size_t>(offset + i)] = true;
    }
    Answer(Echo(op, block, t.shortReply), true, t, block);
}

void PhoneCore::OnCommit(std::int16_t block, std::uint8_t op) {
    const Treatment t =
        Take(Step::Commit, QStringLiteral("WBlockOKQuery"), QStringLiteral("block=%1").arg(block));
    if (t.silent) {
        return;
    }
    // The block number must match the announcement, so data gathered for one block cannot be
    // stored under another.
    if (!m_write || m_write->block != block) {
        emit Noted(
            QStringLiteral("commit of block %1 without its announcement: no answer").arg(block));
        return;
    }
    // A block announced with size 0 is complete at once, as 0 of 0 bytes are written.
    const auto got = std::count(m_write->written.begin(), m_write->written.end(), true);
    if (got != m_write->data.size() && m_misbehaviour.commitPartial) {
        emit Noted(QStringLiteral("commit of an incomplete write (%1 of %2 bytes): stored as "
                                  "it stands (--commit-partial)")
                       .arg(got)
                       .arg(m_write->data.size()));
    } else if (got != m_write->data.size()) {
        emit Noted(QStringLiteral("commit of an incomplete write (%1 of %2 bytes): refused, "
                                  "block %3 unchanged")
                       .arg(got)
                       .arg(m_write->data.size())
                       .arg(block));
        // The pending write is kept after a refusal, so the missing chunks can still be sent and
        // the commit repeated.
        return;
    }
    // This comes after the check for completeness, so an incomplete write that is refused stays
    // unanswered even when the commit is to be forgotten. Neither the store nor Committed is
    // touched here.
    if (t.forget) {
        emit Noted(QStringLiteral("commit of block %1 answered but not stored").arg(block));
        Answer(Echo(op, block, t.shortReply), true, t, block);
        return;
    }
    // The announcement stays: a commit whose answer was lost can be sent again.
    m_store.Put(block, StoredBlock{m_write->attr, m_write->data});
    emit Noted(QStringLiteral("block %1 written: %2").arg(block).arg(HexBytes(m_write->data)));
    emit Committed(block);
    Answer(Echo(op, block, t.shortReply), true, t, block);
}

}  // namespace velmora::phone
