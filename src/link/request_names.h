#pragma once

#include <QString>

#include "link/bytes.h"

namespace velmora {

// Names one write to the phone from its bytes, as the line trace shows it:
//   "Probe", "Upload length=104", "UploadCheck"            the boot exchange's raw bytes
//   "InfoQuery", "SpeedQuery", "QuitQuery", "SetContrastQuery value=32"
//   "BlockInfoQuery block=5007", "BlockDataQuery block=5007 offset=30 count=15"
//   "WBlockInfoQuery block=5007 size=45 attr=00", "WBlockDataQuery block=5007 offset=20
//   count=20", "WBlockOKQuery block=5007"
// Empty for bytes that are none of these (a frame with a wrong header check, a block
// operation whose code does not fit its number, a length that does not fit the operation).
QString DescribeRequest(const ByteString& bytes);

}  // namespace velmora
