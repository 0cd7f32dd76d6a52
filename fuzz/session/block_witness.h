#pragma once

#include <QString>
#include <cstdint>

#include "form/form_view.h"
#include "link/bytes.h"
#include "link/reply.h"

namespace velmora::fuzz {

// What the program has read of the block, judged from its requests and the replies they
// got, and the test of its writes against it: a write carries the block read, its steps go
// in order, each acknowledged before the next, and the window's word on a write agrees with
// the block read back.
class BlockWitness {
public:
    // Called for every request.
    void Request(const ByteString& req, int contrast);

    // Called as every wait for a reply ends, with the reply it assembled: the last wait of
    // a send is the one the session judges.
    void WaitEnded(const velmora::Reply& reply);

    // A box about a step of a write answered with Ignore or Abort ends the write there.
    void Answered(const velmora::Message& m, velmora::Answer answer);

    // The window's guidance has changed to text: a write's result must be what the block
    // read back shows.
    void Guided(const QString& text) const;

private:
    void Judge(const ByteString& req, int contrast);

    enum class Awaiting { Nothing, Info, Data, Announcement, Chunk, Commit };
    // The step of a write last sent; None once the write has ended.
    enum class WriteStep { None, Announced, Chunk, Commit };

    void Forget();

    // The reply to the read request or the write step before this one, judged as the
    // session judges it.
    void Settle(const velmora::Reply& r);

    // The order of a write's steps: a chunk follows the acknowledged announcement or the
    // acknowledged chunk before it, or is the same chunk sent again; the commit follows the
    // acknowledged last chunk, or is itself sent again.
    void CheckChunkOrder(int offset, int count);
    void CheckCommitOrder();

    // The block as the write carries it: the one read, with the value in front.
    ByteString Written() const;
    bool ReadBackAsWritten() const { return m_readBackWhole && m_readBackData == Written(); }

    // A write may only follow a read that ended whole with a valid contrast in front.
    void RequireBlock();

    void CheckChunk(const ByteString& req);

    // The block kept: the last one read whole, which is the only one a write may carry.
    ByteString m_data;
    std::uint8_t m_attr = 0;
    bool m_whole = false;
    // The read going on. A read that ends whole replaces the block kept, but for the read
    // of the block back after a write, which only checks it; one that ends early leaves it.
    ByteString m_readData;
    int m_readSize = -1;
    std::uint8_t m_readAttr = 0;
    bool m_readBack = false;
    std::uint8_t m_op = 0;
    int m_writeValue = -1;
    bool m_lastWasAnnouncement = false;
    // The write going on gave up a chunk: it ends there, and no commit may follow.
    bool m_chunkGivenUp = false;
    // The commit of a write went out, acknowledged or not: the next read, however often its
    // info request goes out, checks the write.
    bool m_readBackDue = false;
    Awaiting m_awaiting = Awaiting::Nothing;
    WriteStep m_step = WriteStep::None;
    bool m_stepAcknowledged = false;
    int m_chunkOffset = 0;
    int m_chunkCount = 0;
    // The read-back after the last commit, once it has ended whole.
    bool m_readBackWhole = false;
    ByteString m_readBackData;
};

}  // namespace velmora::fuzz
