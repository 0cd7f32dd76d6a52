#pragma once

#include <gtest/gtest.h>

#include "support/phone_trace.h"

namespace velmora::test {

// The phone's trace as a test reads it once the phone has written it: a trace that cannot
// be read fails the test, and reads as no events.
inline PhoneTrace ReadTraceOrFail(const QString& path) {
    QString error;
    std::optional<PhoneTrace> trace = ReadPhoneTrace(path, error);
    if (!trace) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    return *std::move(trace);
}

}  // namespace velmora::test
