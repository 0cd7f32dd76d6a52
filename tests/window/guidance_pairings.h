#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>

#include "session/guidance.h"
#include "session/status_texts.h"

namespace velmora::test {

// A status text and a guidance that the session shows beside it.
struct Pairing {
    const char* name;
    const char* status;                 // as the session gives it, in English
    std::function<QString()> guidance;  // made as the test runs, in the language loaded then
};

inline void PrintTo(const Pairing& p, std::ostream* os) {
    *os << p.name;
}

inline const QStringList kTwoAdapters = {QStringLiteral("/dev/ttyUSB0"),
                                         QStringLiteral("/dev/ttyACM0")};

// Every status text with each guidance that goes with it; none where nothing goes with it.
inline const Pairing kPairings[] = {
    {"Ready", status::kReady, [] { return QString(); }},
    {"SwitchOn", status::kScanning, [] { return guidance::Text(guidance::kSwitchPhoneOn); }},
    {"NoAnswer", status::kScanning, [] { return guidance::Text(guidance::kNoAnswerHint); }},
    {"NoHardwareNamesTheAdapters", status::kScanning,
     [] { return guidance::NoHardware(QStringLiteral("COM1"), kTwoAdapters); }},
    {"NoHardwareAndNoAdapter", status::kScanning,
     [] { return guidance::NoHardware(QStringLiteral("COM4"), {}); }},
    {"SendingBoot", status::kSendingBoot, [] { return QString(); }},
    {"GettingInfo", status::kGettingInfo, [] { return QString(); }},
    {"Stored", status::kServiceReady, [] { return guidance::Stored(63); }},
    {"StoredAndChecked", status::kServiceReady, [] { return guidance::StoredAndChecked(63); }},
    {"NotTaken", status::kServiceReady, [] { return guidance::NotTaken(63); }},
    {"NothingStored", status::kServiceReady, [] { return guidance::NothingStored(); }},
    {"StoredAfterAll", status::kServiceReady, [] { return guidance::StoredAfterAll(63); }},
    {"NotStoredHolds", status::kServiceReady, [] { return guidance::NotStoredHolds(63, 63); }},
    {"NotStoredWhole", status::kServiceReady, [] { return guidance::NotStoredWhole(63); }},
    {"MayNotBeStored", status::kServiceReady, [] { return guidance::MayNotBeStored(63); }},
    {"Stopped", status::kStopped, [] { return QString(); }},
};

}  // namespace velmora::test
