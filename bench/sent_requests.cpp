/*
 * Cuts a phone trace into the program's requests, tells their kinds apart by their raw bytes, and
 * takes times from them. SplitRequests comes first; KeyToCommandMs then pairs its result with the
 * key presses, while LineTimeNs goes back to the trace itself. The byte patterns are written out
 * here, not taken from the program's own request functions.
 */
#include "sent_requests.h"

#include <algorithm>

namespace velmora::bench {

namespace {

using test::TraceEvent;
using test::TraceKind;

// The boot exchange's raw bytes from the program.
constexpr std::uint8_t kProbe = 0x55;
constexpr std::uint8_t kLoaderLength = 0x68;  // the length byte, then the loader's 104 bytes
constexpr std::uint8_t kCheckByte = 0xFE;     // ends the boot exchange
// A frame: kind, length, kind XOR length, then as many bytes as the length says.
constexpr qsizetype kHeaderSize = 3;
constexpr qsizetype kLengthAt = 1;
// The live command: kind 05, one byte after its command byte 10, that byte the value.
constexpr std::uint8_t kLiveKind = 0x05;
constexpr std::uint8_t kLiveCommand = 0x10;
constexpr qsizetype kLiveSize = 5;
constexpr qsizetype kLiveValueAt = 4;

std::uint8_t ByteOf(const Request& r, qsizetype i) {
    return static_cast<std::uint8_t>(r.bytes.at(i));
}

// Built on the first call and kept, so the returned reference stays valid for later comparisons.
const QByteArray& InfoBytes() {
    static const QByteArray bytes = QByteArray::fromHex("02010314");
    return bytes;
}

const QByteArray& QuitBytes() {
    static const QByteArray bytes = QByteArray::fromHex("0E010F04");
    return bytes;
}

}  // namespace

std::vector<Request> SplitRequests(const PhoneTrace& trace) {
    std::vector<Request> out;
    Request current;
    qsizetype wanted = 0;  // bytes the request being cut still needs; 0: none under way
    bool booted = false;
    std::int64_t lastSentNs = -1;

    for (const TraceEvent& e : trace) {
        if (e.kind == TraceKind::ToProgram) {
            lastSentNs = e.ns;
            continue;
        }
        if (e.kind != TraceKind::FromProgram) {
            continue;
        }
        for (char ch : e.bytes) {
            const auto b = static_cast<std::uint8_t>(ch);
            if (current.bytes.isEmpty()) {
                current = Request{};
                current.baud = e.baud;
                current.firstNs = e.ns;
                // Fixed at the request's first byte, so bytes the phone sends before the request
                // is whole do not move it.
                current.replyEndNs = lastSentNs;
                if (!booted) {
                    wanted = b == kLoaderLength ? kLoaderLength + 1 : 1;
                    booted = b == kCheckByte;
                } else {
                    wanted = kLengthAt + 1;  // the length byte tells the rest
                }
            }
            current.bytes.append(ch);
            // Moves on with each byte, since a request may be spread over several events; firstNs
            // and baud stay those of the first.
            current.lastNs = e.ns;
            if (booted && current.bytes.size() == kLengthAt + 1 && wanted == kLengthAt + 1) {
                wanted = b + kHeaderSize;
            }
            // Compares full sizes: wanted is 1 for a probe and 105 for the loader, and is not
            // counted down.
            if (current.bytes.size() >= wanted) {
                if (IsQuitRequest(current)) {
                    booted = false;  // the next session starts with the boot exchange
                }
                out.push_back(current);
                current.bytes.clear();
            }
        }
    }
    return out;
}

bool IsInfoRequest(const Request& request) {
    return request.bytes == InfoBytes();
}

bool IsQuitRequest(const Request& request) {
    return request.bytes == QuitBytes();
}

bool IsProbe(const Request& request) {
    return request.bytes.size() == 1 && static_cast<std::uint8_t>(request.bytes[0]) == kProbe;
}

bool IsLiveCommand(const Request& request) {
    // The size is tested first, so the reads at 0 and 3 stay inside the bytes. 05 02 07 10 21
    // matches.
    return request.bytes.size() == kLiveSize && ByteOf(request, 0) == kLiveKind &&
           ByteOf(request, kCommandAt) == kLiveCommand;
}

// Call it only on a request that IsLiveCommand accepts, as a shorter one has no byte at 4. With 05
// 02 07 10 21 the result is 33.
int LiveValue(const Request& request) {
    return ByteOf(request, kLiveValueAt);
}

std::vector<double> KeyToCommandMs(const std::vector<Request>& requests,
                                   const std::vector<KeyPress>& keys) {
    std::vector<double> ms;
    auto from = requests.begin();
    for (const KeyPress& k : keys) {
        // The search goes on from the last command taken and never back, so requests and keys must
        // both be in time order.
        from = std::find_if(from, requests.end(), [&k](const Request& r) {
            return IsLiveCommand(r) && r.firstNs > k.ns;
        });
        if (from == requests.end()) {
            break;
        }
        if (LiveValue(*from) == k.value) {
            // A key at 5 ms whose command ends at 8.2 ms gives 3.2.
            ms.push_back((from->lastNs - k.ns) / kNsPerMs);
        }
        // The command is used up even when its value differs, so the next key cannot claim it.
        ++from;
    }
    return ms;
}

std::int64_t LineTimeNs(const PhoneTrace& trace, std::int64_t fromNs, std::int64_t toNs) {
    std::int64_t total = 0;
    for (const TraceEvent& e : trace) {
        // Both ends are included, and an event counts whole or not at all by its one time, even if
        // its bytes began before fromNs.
        if (e.IsBytes() && e.ns >= fromNs && e.ns <= toNs) {
            total += ByteTimeNs(e.baud) * e.bytes.size();
        }
    }
    return total;
}

}  // namespace velmora::bench
