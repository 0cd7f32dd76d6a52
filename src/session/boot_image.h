#pragma once

#include "link/bytes.h"

namespace velmora {

// The loader that the phone's boot ROM runs: the program's resource "ServBootBin" of type
// "DATA", 104 bytes. Empty if the resource is missing from the build.
ByteString LoadBootImage();

}  // namespace velmora
