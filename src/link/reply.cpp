/*
 * Builds a reply byte by byte: the number of bytes already in Data decides what the next one
 * means, so a frame may arrive split over several calls. The reply must be cleared before the next
 * frame.
 */
#include "link/reply.h"

#include "link/frame.h"

namespace velmora {

void ClearReply(Reply& reply) {
    reply = Reply{};
}

void AssembleReply(Reply& reply, const ByteString& bytes) {
    for (char ch : bytes) {
        const auto c = static_cast<std::uint8_t>(ch);
        switch (reply.Data.size()) {
            case 0:
                reply.Data = ByteString(1, ch);
                reply.Kind = c;
                continue;
            case 1:
                reply.Data.append(ch);
                reply.Length = c;
                continue;
            case 2:
                if (c != XorSum(reply.Data)) {
                    reply.Status = ReplyStatus::BadCheck;
                }
                reply.Data.append(ch);
                continue;
            case 3:
                reply.Data.append(ch);
                reply.Cmd = c;
                break;
            default:
                reply.Data.append(ch);
                break;
        }
        // Length 5 completes at 8 bytes. The header cases skip this test, so a Length of 0 never
        // completes.
        if (reply.Data.size() == reply.Length + kFrameHeaderSize) {
            reply.Status = ReplyStatus::Complete;
        }
    }
}

}  // namespace velmora
