#include "fuzz/session/block_witness.h"

#include <QString>
#include <QtGlobal>

#include "fuzz/session/fuzz_common.h"
#include "link/frame.h"
#include "link/requests.h"
#include "session/block.h"
#include "session/block_write.h"
#include "session/boot.h"

namespace velmora::fuzz {

void BlockWitness::Request(const ByteString& req, const velmora::Reply& lastReply, int contrast) {
    Settle(lastReply);
    const bool announcement = req.size() >= 4 && ByteAt(req, 0) == velmora::kBlockKind &&
                              IsBlockOp(ByteAt(req, 3), velmora::kWriteInfoOp);
    Judge(req, contrast);
    m_lastWasAnnouncement = announcement;
}

void BlockWitness::Answered(const velmora::Message& m, velmora::Answer answer) {
    if (answer == velmora::Answer::Retry) {
        return;  // the same request goes out again
    }
    if (m.text.startsWith(QStringLiteral("Error №15 "))) {
        m_lastWasAnnouncement = false;
    } else if (m.text.startsWith(QStringLiteral("Error №16 "))) {
        m_chunkGivenUp = true;
    } else if (m.text.startsWith(QStringLiteral("Error №5 "))) {
        m_readBackDue = false;  // a read that checks a write ends here, without its data
    }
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
    if (req.size() < 4 || ByteAt(req, 0) != velmora::kBlockKind) {
        return;
    }
    const std::uint8_t cmd = ByteAt(req, 3);
    if (IsBlockOp(cmd, velmora::kReadInfoOp)) {
        m_readData.clear();
        m_readSize = -1;
        m_readBack = m_readBackDue;
        m_awaiting = Awaiting::Info;
        m_op = cmd;
    } else if (IsBlockOp(cmd, velmora::kReadDataOp)) {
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
    } else if (IsBlockOp(cmd, velmora::kWriteDataOp)) {
        RequireBlock();
        CheckChunk(req);
    } else if (IsBlockOp(cmd, velmora::kWriteOkOp)) {
        RequireBlock();
        if (req != velmora::WBlockOKQuery(velmora::kContrastBlock)) {
            Fail("a commit for another block");
        }
        if (m_chunkGivenUp) {
            Fail("a commit after a chunk of the write was given up");
        }
        // Whether the phone acknowledges it or not, the block is read back next.
        m_readBackDue = true;
        m_awaiting = Awaiting::Commit;
        m_op = cmd;
    }
}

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
}

void BlockWitness::Settle(const velmora::Reply& r) {
    const Awaiting was = m_awaiting;
    m_awaiting = Awaiting::Nothing;
    if (was == Awaiting::Nothing) {
        return;
    }
    if (was == Awaiting::Info && r.Cmd == velmora::kEndOfReadCmd) {
        m_readBackDue = false;  // the phone has no block: the read ends before its data
        return;
    }
    const bool good = velmora::TrailerOk(r.Data, r.Length) && r.Cmd == m_op &&
                      r.Kind == velmora::kBlockKind && r.Status != velmora::ReplyStatus::BadCheck;
    if (!good) {
        return;
    }
    if (was == Awaiting::Commit) {
        return;  // the read-back follows the commit however it was answered
    }
    if (was == Awaiting::Info) {
        // A short info reply, or a size the signed 16-bit size cannot hold, is no read.
        if (r.Data.size() < 7 || ByteAt(r.Data, 5) >= 0x80) {
            return;
        }
        m_readSize = Word(r.Data, 4);
        m_readAttr = ByteAt(r.Data, 6);
        return;
    }
    if (m_readSize < 0) {
        return;
    }
    const qsizetype count = qMax<qsizetype>(r.Length - 2, 0);
    m_readData += r.Data.mid(4, count);
    if (m_readData.size() >= m_readSize && !m_readBack) {
        m_data = m_readData;
        m_attr = m_readAttr;
        m_whole = true;
    }
}

void BlockWitness::RequireBlock() {
    if (!m_whole || m_data.isEmpty() || ByteAt(m_data, 0) > velmora::kMaxContrast) {
        Fail("a write with no block read whole");
    }
}

void BlockWitness::CheckChunk(const ByteString& req) {
    if (req.size() < 10) {
        Fail("a chunk too short to carry its offset");
    }
    const int offset = Word(req, 6);
    const qsizetype count = ByteAt(req, 1) - 6;
    if (count < 0 || count > velmora::kWriteChunkSize || offset + count > m_data.size()) {
        Fail("a chunk outside the block read");
    }
    ByteString expected = m_data;
    expected[0] = static_cast<char>(m_writeValue);
    if (req !=
        velmora::WBlockDataQuery(velmora::kContrastBlock, offset, expected.mid(offset, count))) {
        Fail("a chunk whose bytes are not those of the block read");
    }
}

}  // namespace velmora::fuzz
