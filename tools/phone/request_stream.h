#pragma once

#include <QtGlobal>
#include <vector>

#include "link/bytes.h"

namespace velmora::phone {

// A request whose bytes stop coming for this long is abandoned: at the slowest line speed
// the longest frame takes 45 ms, and the program writes a request in one piece.
inline constexpr qint64 kRequestGapNs = 100'000'000;

// Cuts the bytes the program sends into frames (kind, length, check, payload). A byte that
// cannot start a frame (an unknown kind, or a check that does not fit) is dropped, and the
// search goes on from the next byte, as a receiver on a noisy line resynchronises.
class RequestStream {
public:
    struct Result {
        std::vector<ByteString> frames;
        ByteString dropped;  // bytes thrown away as line garbage
    };

    Result Feed(const ByteString& bytes, qint64 now_ns);

    // Forgets any partial frame.
    void Reset() { m_buffer.clear(); }
    bool Pending() const { return !m_buffer.isEmpty(); }

private:
    ByteString m_buffer;
    qint64 m_lastNs = 0;
};

// True for the kinds of frame the service-mode loader takes.
bool KnownFrameKind(std::uint8_t kind);

}  // namespace velmora::phone
