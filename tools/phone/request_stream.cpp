/*
 * Finds whole request frames in bytes that arrive in arbitrary pieces. Feed appends to a buffer
 * kept between calls, slides past garbage one byte at a time and cuts off complete frames. What
 * remains may be the start of a frame and waits for the next call.
 */
#include "request_stream.h"

#include "frame_bytes.h"

namespace velmora::phone {

using namespace bytes;

bool KnownFrameKind(std::uint8_t kind) {
    switch (kind) {
        case kSpeedKind:
        case kInfoKind:
        case kContrastKind:
        case kQuitKind:
        case kBlockKind:
            return true;
        default:
            return false;
    }
}

RequestStream::Result RequestStream::Feed(const ByteString& bytes, qint64 now_ns) {
    Result result;
    // The gap runs from the previous Feed, not from the frame's first byte; a gap of exactly 100
    // ms still continues the frame.
    if (!m_buffer.isEmpty() && now_ns - m_lastNs > kRequestGapNs) {
        result.dropped += m_buffer;
        m_buffer.clear();
    }
    m_lastNs = now_ns;
    m_buffer += bytes;
    while (m_buffer.size() >= kHeaderSize) {
        const std::uint8_t kind = ByteAt(m_buffer, 0);
        const std::uint8_t length = ByteAt(m_buffer, 1);
        const std::uint8_t check = ByteAt(m_buffer, 2);
        if (!KnownFrameKind(kind) || check != (kind ^ length)) {
            result.dropped += m_buffer.left(1);
            m_buffer.remove(0, 1);
            continue;
        }
        // length counts the payload alone, so a frame of length 0 is complete with its header.
        const qsizetype size = kHeaderSize + length;
        if (m_buffer.size() < size) {
            break;
        }
        result.frames.push_back(m_buffer.left(size));
        m_buffer.remove(0, size);
    }
    // A lone byte of an unknown kind can never start a frame: drop it now rather than
    // when the next request comes.
    while (!m_buffer.isEmpty() && !KnownFrameKind(ByteAt(m_buffer, 0))) {
        result.dropped += m_buffer.left(1);
        m_buffer.remove(0, 1);
    }
    return result;
}

}  // namespace velmora::phone
