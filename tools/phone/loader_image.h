#pragma once

#include <cstdint>

#include "link/bytes.h"

namespace velmora::phone {

// The loader the program uploads to the boot ROM: 104 bytes of code that restart the phone
// in its service mode. The phone takes an upload only if it is exactly this image.
ByteString LoaderImage();

// The byte that follows the image in a good upload (the XOR of the image's bytes).
inline constexpr std::uint8_t kLoaderCheckByte = 0xFE;

}  // namespace velmora::phone
