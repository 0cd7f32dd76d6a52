#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

#include "support/phone_trace.h"
#include "support/sent_stream.h"

namespace velmora::e2e {

using test::DecodeSentStream;
using test::PhoneTrace;
using test::SentFrame;
using test::SentStream;

// The phone's block that holds the contrast in its first byte.
inline constexpr int kContrastBlock = 5007;
inline constexpr int kSlowBaud = 57600;
inline constexpr int kFastBaud = 115200;
// The largest chunk of a block read, and of a block write.
inline constexpr int kReadChunk = 30;
inline constexpr int kWriteChunk = 20;

// The requests as the phone's loader takes them, written out here byte by byte so that the
// test does not lean on the program's own frame builders.
QByteArray InfoRequest();
QByteArray SpeedRequest();
QByteArray BlockInfoRequest();
QByteArray BlockDataRequest(int offset, int count);
QByteArray LiveContrastRequest(int value);
QByteArray WriteAnnouncement(int size, quint8 attr);
QByteArray WriteChunk(int offset, const QByteArray& data);
QByteArray WriteCommit();
QByteArray QuitRequest();

// The 104-byte loader the phone's boot ROM must be sent, as the session tests' phone knows it.
QByteArray LoaderImage();

// The contrast value of a live contrast request, or nothing for any other frame.
std::optional<int> LiveContrastValue(const QByteArray& frame);

// The index of the first frame at or after `from` equal to `bytes`.
std::optional<std::size_t> FindFrame(const SentStream& stream, const QByteArray& bytes,
                                     std::size_t from = 0);

// Whether the phone sent anything after the frame at `index` had reached it.
bool PhoneAnswered(const PhoneTrace& trace, const SentStream& stream, std::size_t index);

// A whole session as a person works it: Init, the contrast typed over the value read, "Write
// contrast", "Exit". Compares what Velmora sent with what it must have sent, given the block
// as the phone held it before (its bytes and attribute); one line per difference.
QStringList CheckSession(const SentStream& stream, const QByteArray& blockBefore, quint8 attr,
                         int typedValue, const std::vector<int>& typedPrefixes);

// The frames sent so far, one a line, for failure messages.
QString DescribeFrames(const SentStream& stream);

}  // namespace velmora::e2e
