#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

#include "support/phone_trace.h"

namespace velmora::bench {

using test::PhoneTrace;

// A byte on an asynchronous line: start bit, 8 data bits, stop bit.
inline constexpr std::int64_t kBitsPerByte = 10;
inline constexpr std::int64_t kNsPerSecond = 1'000'000'000;
inline constexpr double kNsPerMs = 1e6;
// The boot exchange's fixed pauses, each 100 ms: one per probe cycle and one for the
// confirmation of the loader. Part of the least time a session can take.
inline constexpr double kBootPauseMs = 100.0;

// How long one byte takes on the line at baud.
inline std::int64_t ByteTimeNs(int baud) {
    return baud > 0 ? kBitsPerByte * kNsPerSecond / baud : 0;
}

// A request of the program as the phone got it. With pacing on, the phone traces bytes from
// the program when they have arrived whole, and bytes to the program when it hands them
// over, each having taken its time on the line.
struct Request {
    QByteArray bytes;
    int baud = 0;
    std::int64_t firstNs = 0;  // its first byte had arrived whole
    std::int64_t lastNs = 0;   // its last byte had arrived whole
    // When the last byte the phone sent before it went to the program; -1 with none.
    std::int64_t replyEndNs = -1;

    // When the program put its first byte on the line.
    std::int64_t WrittenNs() const { return firstNs - ByteTimeNs(baud); }
};

// Cuts the program's bytes in the phone's trace into requests: the boot exchange's raw
// bytes (probe, loader, check byte), then frames by their length byte until the quit
// request. Read from the bytes alone, as the phone's loader takes them.
std::vector<Request> SplitRequests(const PhoneTrace& trace);

// The info request and the quit request, as they go on the line.
bool IsInfoRequest(const Request& request);
bool IsQuitRequest(const Request& request);
// A probe of the boot exchange.
bool IsProbe(const Request& request);

// Where a frame's command byte stands: after its kind, its length and their check.
inline constexpr qsizetype kCommandAt = 3;
// A live contrast command (SetContrastQuery), and the value it carries.
bool IsLiveCommand(const Request& request);
int LiveValue(const Request& request);

// A key pressed (CLOCK_MONOTONIC just before) and the contrast it leads to.
struct KeyPress {
    std::int64_t ns = 0;
    int value = 0;
};
// Each key in turn to the first live command after it, having arrived whole, in ms; a key
// whose command carries another value has none, and the keys after the last command none.
std::vector<double> KeyToCommandMs(const std::vector<Request>& requests,
                                   const std::vector<KeyPress>& keys);

// The time that the bytes whose times lie in [fromNs, toNs] took on the line, both ways.
std::int64_t LineTimeNs(const PhoneTrace& trace, std::int64_t fromNs, std::int64_t toNs);

}  // namespace velmora::bench
