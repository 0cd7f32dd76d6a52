#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "link/bytes.h"

namespace velmora::bench {

// A byte on an asynchronous line: start bit, 8 data bits, stop bit.
inline constexpr std::int64_t kBitsPerByte = 10;
inline constexpr std::int64_t kNsPerSecond = 1'000'000'000;
inline constexpr double kNsPerMs = 1e6;

// How long one byte takes on the line at baud.
inline std::int64_t ByteTimeNs(int baud) {
    return baud > 0 ? kBitsPerByte * kNsPerSecond / baud : 0;
}

// One line of the virtual phone's trace that carries bytes. With pacing on, the time of
// bytes from the program is when they had arrived whole at the phone, and the time of
// bytes to the program is when the phone handed them over, each having taken its time on
// the line.
struct LineEvent {
    std::int64_t ns = 0;
    bool fromProgram = false;
    int baud = 0;
    ByteString bytes;
};

// Reads the byte lines of a trace ("<ns> rx <baud> <hex>", "<ns> tx <baud> <hex>"); the
// other lines are skipped. False with a reason when the file cannot be read or a byte
// line cannot be understood.
bool ReadTrace(const QString& path, std::vector<LineEvent>& events, QString& error);

// A request of the program as the phone got it.
struct Request {
    ByteString bytes;
    int baud = 0;
    std::int64_t firstNs = 0;  // its first byte had arrived whole
    std::int64_t lastNs = 0;   // its last byte had arrived whole
    // When the last byte the phone sent before it went to the program; -1 with none.
    std::int64_t replyEndNs = -1;

    // When the program put its first byte on the line.
    std::int64_t WrittenNs() const { return firstNs - ByteTimeNs(baud); }
};

// Cuts the program's bytes into requests: the boot exchange's raw bytes (probe, loader,
// check byte), then frames by their length byte until the quit request.
std::vector<Request> SplitRequests(const std::vector<LineEvent>& events);

// The time that the bytes whose times lie in [fromNs, toNs] took on the line, both ways.
std::int64_t LineTimeNs(const std::vector<LineEvent>& events, std::int64_t fromNs,
                        std::int64_t toNs);

}  // namespace velmora::bench
