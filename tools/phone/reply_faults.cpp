#include "reply_faults.h"

#include "frame_bytes.h"

namespace velmora::phone {

using namespace bytes;

namespace {

// Bits flipped to spoil a byte. The kind becomes one the program never asks for (0x14 to
// 0x1C, 0x05 to 0x0D); the command byte becomes its neighbour, never 0x32 or 0x50.
constexpr char kKindFlip = 0x08;
constexpr char kCmdFlip = 0x01;
constexpr char kByteFlip = static_cast<char>(0xFF);

// Makes the header check and, for block frames, the trailer fit the bytes again.
void Reseal(ByteString& frame, bool hasTrailer, bool check) {
    if (check && frame.size() >= kHeaderSize) {
        frame[2] = static_cast<char>(ByteAt(frame, 0) ^ ByteAt(frame, 1));
    }
    if (hasTrailer && frame.size() > kHeaderSize + 1) {
        frame[frame.size() - 1] = static_cast<char>(Xor(frame.left(frame.size() - 1)));
    }
}

}  // namespace

std::vector<Piece> SpoilReply(const ByteString& frame, bool hasTrailer, const Treatment& treatment,
                              const ByteString& busyFrame, int busyGapMs) {
    std::vector<Piece> pieces;
    if (treatment.silent || frame.isEmpty()) {
        return pieces;
    }
    for (int i = 0; i < treatment.busy; ++i) {
        pieces.push_back({busyFrame, i == 0 ? 0 : busyGapMs});
    }
    const int firstDelay = treatment.busy > 0 ? busyGapMs : 0;

    ByteString reply = frame;
    if (treatment.wrongKind) {
        reply[0] = static_cast<char>(reply[0] ^ kKindFlip);
        Reseal(reply, hasTrailer, true);
    }
    if (treatment.wrongCmd && reply.size() > kCmdOffset) {
        reply[kCmdOffset] = static_cast<char>(reply[kCmdOffset] ^ kCmdFlip);
        Reseal(reply, hasTrailer, true);
    }
    if (treatment.wrongCheck && reply.size() >= kHeaderSize) {
        reply[2] = static_cast<char>(reply[2] ^ kByteFlip);
        Reseal(reply, hasTrailer, false);
    }
    if (treatment.wrongTrailer) {
        reply[reply.size() - 1] = static_cast<char>(reply[reply.size() - 1] ^ kByteFlip);
    }
    if (treatment.stopAfter >= 0) {
        reply.truncate(treatment.stopAfter);
    }
    if (reply.isEmpty()) {
        return pieces;
    }
    if (treatment.wrongCheck && reply.size() > kHeaderSize) {
        pieces.push_back({reply.left(kHeaderSize), firstDelay});
        pieces.push_back({reply.mid(kHeaderSize), kCheckGapMs});
    } else {
        pieces.push_back({reply, firstDelay});
    }
    return pieces;
}

}  // namespace velmora::phone
