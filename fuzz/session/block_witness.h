#pragma once

#include <cstdint>

#include "link/bytes.h"
#include "link/reply.h"
#include "session/form_view.h"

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

    enum class Awaiting { Nothing, Info, Data };

    void Forget();

    // The reply to the read request before this one, judged as the read judges it.
    void Settle(const velmora::Reply& r);

    // A write may only follow a read that ended whole with a valid contrast in front.
    void RequireBlock();

    void CheckChunk(const ByteString& req);

    ByteString m_data;
    int m_size = -1;
    std::uint8_t m_attr = 0;
    std::uint8_t m_op = 0;
    bool m_whole = false;
    int m_writeValue = -1;
    bool m_lastWasAnnouncement = false;
    Awaiting m_awaiting = Awaiting::Nothing;
};

}  // namespace velmora::fuzz
