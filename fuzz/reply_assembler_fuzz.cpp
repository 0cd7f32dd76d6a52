// Arbitrary bytes from the line, in batches of arbitrary size, through the reply assembler
// and the frame tests. Checks what the senders rely on: every byte is kept in order, the
// fields follow the frame's first bytes, and a frame we build is always accepted.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "link/frame.h"
#include "link/reply.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora;
    const ByteString all = BytesToString({data, size});

    // The first byte sets the batch size, as a line hands bytes over in uneven runs.
    velmora::Reply reply;
    const std::size_t batch = size > 0 ? (data[0] % 16) + 1 : 1;
    for (std::size_t at = 0; at < size; at += batch) {
        AssembleReply(reply, all.mid(static_cast<qsizetype>(at), static_cast<qsizetype>(batch)));
    }
    Check(reply.Data == all);
    Check(reply.Status <= ReplyStatus::BadCheck);
    if (size >= 1) {
        Check(reply.Kind == data[0]);
    }
    if (size >= 2) {
        Check(reply.Length == data[1]);
    }
    if (size >= 4) {
        Check(reply.Cmd == data[3]);
    }
    // The state, as the frame's bytes alone decide it: complete once Length + 3 bytes are in
    // (never for Length 0), else a wrong check byte, else not complete.
    const bool complete = size >= 4 && data[1] > 0 && size >= std::size_t(data[1]) + 3;
    const bool badCheck = size >= 3 && data[2] != (data[0] ^ data[1]);
    Check(reply.Status == (complete   ? ReplyStatus::Complete
                           : badCheck ? ReplyStatus::BadCheck
                                      : ReplyStatus::Incomplete));

    // The trailer test, worked out byte by byte: the last byte against the XOR of the first
    // Length + 2 bytes, or of all of them when fewer came; empty data passes.
    for (const int length : {int(reply.Length), size > 0 ? int(data[0]) : 0}) {
        bool expected = true;
        if (size > 0) {
            const std::size_t covered = std::min<std::size_t>(std::size_t(length) + 2, size);
            std::uint8_t x = 0;
            for (std::size_t i = 0; i < covered; ++i) {
                x ^= data[i];
            }
            expected = data[size - 1] == x;
        }
        Check(TrailerOk(all, length) == expected);
    }

    // Frames we build pass the tests the senders apply.
    const ByteString payload = all.left(254);
    const ByteString checked = MakeCheckedFrame(payload);
    Check(XorSum(checked) == 0);
    Check(TrailerOk(checked, ByteAt(checked, 1)));
    velmora::Reply own;
    AssembleReply(own, checked);
    Check(own.Status == ReplyStatus::Complete);
    Check(own.Data == checked);
    const ByteString plain = MakeFrame(data != nullptr && size > 0 ? data[0] : 0, all.left(255));
    Check(plain.size() == 3 + all.left(255).size());
    return 0;
}
