#pragma once

#include <QString>
#include <optional>

#include "link/com.h"
#include "link/link.h"
#include "link/precise_timer.h"
#include "phone_core.h"
#include "support/hex.h"

namespace velmora::test {

// The program's end of the line, for driving the phone: the real serial control, timer
// and waits, with the requests written and their replies awaited as the program does it
// (no retries: a test wants to see each answer). Each call returns once its waits are
// over; the event loop runs meanwhile, so the phone in the same process is heard.
class LineDriver {
public:
    // Opens the device at the boot speed.
    bool Open(const QString& device, QString& error);

    struct Boot {
        int probes = 0;      // probes sent until the answer came
        ByteString answer;   // what the cycle that ended the probing read
        ByteString confirm;  // the first byte read after the upload (empty: none)
    };
    // Probes every 100 ms, at most maxProbes times, then uploads image and check byte.
    Boot BootPhone(int maxProbes, const ByteString& image, std::uint8_t checkByte);
    Boot BootPhone(int maxProbes = 5);

    // Writes a framed request and waits for its reply.
    velmora::Reply Exchange(const ByteString& request, int interval_ms = 1000, int min_bytes = 1);

    // Waits for a further reply without writing anything.
    velmora::Reply Listen(int interval_ms, int min_bytes);

    // Lets interval_ms pass on the program's timer.
    void Pause(int interval_ms);

    // The speed request; on the expected answer the port is reopened at 115200.
    bool SpeedUp();

    // Reopens the port at another speed without asking the phone.
    bool Reopen(int baud);

    struct Block {
        ByteString data;
        std::uint8_t attr = 0;
    };
    // The block read: the info request, then chunks of at most 30 bytes.
    std::optional<Block> ReadBlock(std::int16_t number);
    // The block write: announcement, chunks of at most 20 bytes, commit. True when every
    // step was echoed.
    bool WriteBlock(std::int16_t number, const Block& block);

    // The quit request, and the port closed at once.
    void Quit();

    Com com;
    PreciseTimer timer;
    Link link{com, timer};
};

}  // namespace velmora::test
