#pragma once

#include <cstdint>

#include "form/form_view.h"
#include "link/bytes.h"
#include "link/reply.h"

namespace velmora::fuzz {

// What the program has read of the block, judged from its requests and the replies they
// got, and the test of its writes against it.
class BlockWitness {
public:
    // Called for every request, with the reply the previous request got.
    void Request(const ByteString& req, const velmora::Reply& lastReply, int contrast);

    // A write given up at its announcement has ended: the next announcement begins another.
    void Answered(const velmora::Message& m, velmora::Answer answer);

private:
    void Judge(const ByteString& req, int contrast);

    enum class Awaiting { Nothing, Info, Data, Commit };

    void Forget();

    // The reply to the read request or the commit before this one, judged as the session
    // judges it.
    void Settle(const velmora::Reply& r);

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
};

}  // namespace velmora::fuzz
