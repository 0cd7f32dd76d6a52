/*
 * Builds frames by putting a three-byte header before the payload, adds a closing XOR where the
 * block kind needs it, and checks that XOR on received data.
 */
#include "link/frame.h"

namespace velmora {

ByteString MakeFrame(std::uint8_t kind, const ByteString& payload) {
    const auto n = static_cast<std::uint8_t>(payload.size());
    ByteString frame;
    frame.reserve(kFrameHeaderSize + payload.size());
    frame.append(static_cast<char>(kind));
    frame.append(static_cast<char>(n));
    frame.append(static_cast<char>(kind ^ n));
    frame.append(payload);
    return frame;
}

ByteString MakeCheckedFrame(const ByteString& payload) {
    // The zero byte makes Length count the trailer before its value is known: three payload bytes
    // give 14 04 10. It is cut off again before the sum is taken.
    ByteString frame = MakeFrame(kCheckedFrameKind, payload + ByteString(1, '\0'));
    frame.chop(1);
    frame.append(static_cast<char>(XorSum(frame)));
    return frame;
}

bool TrailerOk(const ByteString& data, int length) {
    if (data.isEmpty()) {
        return true;
    }
    // Length 4 means 7 bytes in all, of which the first 6 are summed.
    const qsizetype covered = qMin<qsizetype>(qMax(length + 2, 0), data.size());
    return ByteAt(data, data.size() - 1) == XorSum(data.left(covered));
}

}  // namespace velmora
