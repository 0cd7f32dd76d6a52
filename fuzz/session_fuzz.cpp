// A whole session against a far end that the fuzz input plays: boot, info, speed, the
// contrast read, live commands, writes and the exit. For every request the program writes,
// the input decides whether the phone answers correctly, with arbitrary bytes, cut short,
// with a byte changed, busy, late or not at all, and whether the user does something
// meanwhile (types, clicks, closes the window, pulls the cable). The input also answers
// the message boxes.
//
// Checked on every input:
// - no crash and no hang: every run of requests and waits stays under a bound that only a
//   loop without end can pass, and the event loop runs until the session's work has
//   ended, which it must do without a long stretch of passes in which nothing happens;
// - one exchange at a time: nothing is written while a wait is in progress;
// - a write carries only a block that was read whole in this session: the announcement
//   gives its size and attribute, every chunk holds its bytes at its offset, the first one
//   with the contrast value in place of the first byte; with no such block, nothing of a
//   write goes on the line;
// - a write's steps in order, each acknowledged before the next: the chunks one after the
//   other, the commit only after the last one, nothing after a step given up at its box;
// - the far end stores a committed write, and the window says "checked" (or "stored after
//   all") only when the block reads back as written, and never "stored" alone when it does;
// - nothing is written to a closed port;
// - each request within its own bounds: sends in a row before a box, waits after one send,
//   timer firings and the time they stand for in one wait;
// - a live command carries 0 to 63, the value the box shows.

#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

#include "fuzz/session/session_run.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    {
        velmora::fuzz::SessionRun run(in);
        run.Run();
    }
    // Whatever the run left queued goes with it.
    QCoreApplication::processEvents();
    return 0;
}
