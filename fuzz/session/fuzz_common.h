#pragma once

// Small helpers shared by the parts of the whole-session fuzzer: the trace of a run, the
// end of a run that breaks a check, and the bytes of requests and replies.

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "link/bytes.h"
#include "link/requests.h"

namespace velmora::fuzz {

// VELMORA_FUZZ_TRACE=1 prints the line's traffic and the user's actions: for reading a
// crashing input back (./fuzz_session crash-...).
inline bool Tracing() {
    static const bool on = qEnvironmentVariableIntValue("VELMORA_FUZZ_TRACE") != 0;
    return on;
}

inline void Trace(const char* what, const QString& detail) {
    if (Tracing()) {
        std::fprintf(stderr, "%-8s %s\n", what, qPrintable(detail));
    }
}

inline void Fail(const char* what) {
    std::fprintf(stderr, "session fuzz: %s\n", what);
    std::abort();
}

inline ByteString Bytes(std::initializer_list<int> list) {
    ByteString s;
    for (int b : list) {
        s.append(static_cast<char>(b));
    }
    return s;
}

inline int Word(const ByteString& s, qsizetype at) {
    return ByteAt(s, at) | (ByteAt(s, at + 1) << 8);
}

inline bool IsBlockOp(std::uint8_t cmd, velmora::BlockOp op) {
    return cmd == op.low || cmd == op.high;
}

}  // namespace velmora::fuzz
