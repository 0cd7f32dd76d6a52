#pragma once

#include "link/bytes.h"

namespace velmora {

// Assembly state of a reply.
enum class ReplyStatus : std::uint8_t {
    Incomplete = 0,
    Complete = 1,  // Data has reached Length + 3 bytes
    BadCheck = 2,  // the header's check byte did not match
};

// The reply being assembled: the frame from its first byte on, with any bytes that came
// after its end.
struct Reply {
    std::uint8_t Kind = 0;
    std::uint8_t Cmd = 0;
    std::int16_t Length = 0;
    ByteString Data;
    ReplyStatus Status = ReplyStatus::Incomplete;

    bool operator==(const Reply&) const = default;
};

void ClearReply(Reply& reply);

// Appends received bytes to the reply one at a time, filling in its fields as the frame
// layout gives them.
void AssembleReply(Reply& reply, const ByteString& bytes);

}  // namespace velmora
