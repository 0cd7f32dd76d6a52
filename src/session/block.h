#pragma once

#include "link/bytes.h"
#include "link/requests.h"

namespace velmora {

// One parameter block of the phone.
struct BlockRecord {
    std::int16_t Number = kContrastBlock;
    ByteString Data;
    std::uint8_t Attr = 0;

    bool operator==(const BlockRecord&) const = default;
};

// Out-parameter of the block read and write: what the user chose.
inline constexpr std::int16_t kOutcomeDone = 0;
inline constexpr std::int16_t kOutcomeAbort = 1;
inline constexpr std::int16_t kOutcomeSkip = 2;

}  // namespace velmora
