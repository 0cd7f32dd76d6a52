#pragma once

#include <functional>

#include "link/bytes.h"
#include "link/frame.h"
#include "link/reply.h"

namespace velmora {

// The boot ROM's handshake and the loader upload: raw bytes, no frames.
inline constexpr std::uint8_t kBootProbe = 0x55;      // sent until the boot ROM answers
inline constexpr std::uint8_t kBootAnswer = 0xA0;     // the boot ROM is listening
inline constexpr std::uint8_t kBootCheckByte = 0xFE;  // a constant that follows the upload
inline constexpr std::uint8_t kBootConfirmed = 0xA5;  // the phone took the loader

// Frame kinds of the service-mode loader.
inline constexpr std::uint8_t kSpeedKind = 0x01;
inline constexpr std::uint8_t kInfoKind = 0x02;
inline constexpr std::uint8_t kContrastKind = 0x05;
inline constexpr std::uint8_t kQuitKind = 0x0E;
inline constexpr std::uint8_t kBlockKind = kCheckedFrameKind;  // frames with a trailer

// Command bytes.
inline constexpr std::uint8_t kInfoCmd = 0x14;
inline constexpr std::uint8_t kInfoReplyEnd = 0xAA;  // last byte of a good info reply
inline constexpr std::uint8_t kSpeedCmd = 0xC0;
inline constexpr std::uint8_t kSpeedReplyCmd = 0xCC;
inline constexpr std::uint8_t kQuitCmd = 0x04;
inline constexpr std::uint8_t kSetContrastCmd = 0x10;

// Block operations come in a low form (blocks below 5000) and a high form.
inline constexpr int kHighBlockNumbers = 5000;
struct BlockOp {
    std::uint8_t low;
    std::uint8_t high;
};
inline constexpr BlockOp kReadInfoOp{0x05, 0x15};
inline constexpr BlockOp kReadDataOp{0x04, 0x14};
inline constexpr BlockOp kWriteInfoOp{0x01, 0x11};
inline constexpr BlockOp kWriteDataOp{0x02, 0x12};
inline constexpr BlockOp kWriteOkOp{0x03, 0x13};

// Reply codes the phone may put in place of the echo of a block operation.
inline constexpr std::uint8_t kEndOfReadCmd = 0x32;  // no more data: the read ends
inline constexpr std::uint8_t kBusyCmd = 0x50;       // still writing: another reply follows

// The phone hands out at most this many bytes of a block per read request, and takes at
// most this many per write request.
inline constexpr int kMaxReadChunk = 30;
inline constexpr int kWriteChunkSize = 20;

// The longest block: a size with its high bit set does not fit the phone's signed 16-bit
// sizes.
inline constexpr int kMaxBlockSize = 0x7FFF;

// Replies "still writing" (0x50) taken for one send of a write step before the send counts
// as failed: 12 waits of 5000 ms give the phone a minute, far more than a slow flash page
// needs.
inline constexpr int kMaxBusyReplies = 12;

// Where reception is armed around the write of a request. Bytes that came in before the
// arming are still delivered by the serial control, so the place changes nothing that is
// assembled; each request keeps the order it has always had on the line.
enum class Arming {
    BeforeWrite,              // RThreshold, then InputLen, then the write
    AfterWrite,               // the write, then RThreshold and InputLen
    AfterWriteInputLenFirst,  // the write, then InputLen and RThreshold
};

// How each request is sent and its answer awaited: one row of the requests' table.
struct RequestKind {
    const char* name = "";       // as its error message and the trace name it
    int waitMs = 0;              // how long the phone has to start its answer
    int minBytes = 0;            // once this many bytes are in, the time-out no longer ends a wait
    int tries = 1;               // sends in a row before the user is asked, or the step fails
    int errorNumber = 0;         // the number of its error message
    const char* verb = nullptr;  // "reading" or "writing" in the block error box; none: no box
    Arming arming = Arming::BeforeWrite;
    bool waitsWhileBusy = false;   // a reply 0x50 is awaited again, without a resend
    bool endsOnEndOfRead = false;  // a reply 0x32 ends the read before any test
};

// The phone has a second to start its info reply, and it counts only once five bytes have
// come. A block read request gets a second for its first byte; a write step waits five,
// as the phone answers only once its flash has taken the bytes.
inline constexpr RequestKind kInfoRequest{
    .name = "InfoQuery", .waitMs = 1000, .minBytes = 5, .tries = 5};
inline constexpr RequestKind kSpeedRequest{
    .name = "SpeedQuery", .waitMs = 1000, .minBytes = 1, .tries = 1};
inline constexpr RequestKind kSetContrastRequest{
    .name = "SetContrastQuery", .waitMs = 500, .minBytes = 1, .tries = 1, .errorNumber = 7};
inline constexpr RequestKind kBlockInfoRequest{.name = "BlockInfoQuery",
                                               .waitMs = 1000,
                                               .minBytes = 1,
                                               .tries = 5,
                                               .errorNumber = 5,
                                               .verb = "reading",
                                               .endsOnEndOfRead = true};
inline constexpr RequestKind kBlockDataRequest{.name = "BlockDataQuery",
                                               .waitMs = 1000,
                                               .minBytes = 1,
                                               .tries = 5,
                                               .errorNumber = 6,
                                               .verb = "reading",
                                               .endsOnEndOfRead = true};
inline constexpr RequestKind kWBlockInfoRequest{.name = "WBlockInfoQuery",
                                                .waitMs = 5000,
                                                .minBytes = 5,
                                                .tries = 5,
                                                .errorNumber = 15,
                                                .verb = "writing",
                                                .arming = Arming::AfterWrite,
                                                .waitsWhileBusy = true};
inline constexpr RequestKind kWBlockDataRequest{.name = "WBlockDataQuery",
                                                .waitMs = 5000,
                                                .minBytes = 5,
                                                .tries = 5,
                                                .errorNumber = 16,
                                                .verb = "writing",
                                                .arming = Arming::AfterWriteInputLenFirst,
                                                .waitsWhileBusy = true};
// "Still writing" is no answer to the commit: it counts as a failed send.
inline constexpr RequestKind kWBlockOKRequest{.name = "WBlockOKQuery",
                                              .waitMs = 5000,
                                              .minBytes = 5,
                                              .tries = 5,
                                              .errorNumber = 17,
                                              .verb = "writing"};

// The test an answer must pass, on the reply as the wait left it. timedOut: the wait's
// timer had fired.
using ReplyCheck = std::function<bool(const Reply& reply, bool timedOut)>;

// One request as the session sends it: its row of the table, its frame and the test of
// its answer, and the block the error box names (0 for the requests that have no box).
struct Request {
    RequestKind kind;
    ByteString frame;
    ReplyCheck good;
    std::int16_t block = 0;
};

Request ServiceInfo();
Request SpeedSwitch();
Request LiveContrast(int value);
Request BlockInfo(std::int16_t block);
// Asks for count bytes from offset; a reply with none, when some were asked for, fails.
Request BlockChunk(std::int16_t block, int offset, int count);
Request WriteAnnouncement(std::int16_t block, int size, std::uint8_t attr);
Request WriteChunk(std::int16_t block, int offset, const ByteString& chunk);
Request Commit(std::int16_t block);

// The parameter block that holds the display contrast in its first byte.
inline constexpr std::int16_t kContrastBlock = 5007;
inline constexpr int kMaxContrast = 63;

// The text the speed request and its reply carry, with their constant tails.
inline constexpr char kSpeedText[] = "115200";
inline constexpr std::uint8_t kSpeedTail[] = {0x0D, 0xD2, 0x2B};

std::uint8_t OpCode(BlockOp op, std::int16_t block);

ByteString InfoQuery();
ByteString SpeedQuery();
ByteString QuitQuery();
ByteString SetContrastQuery(int value);
ByteString BlockInfoQuery(std::int16_t block);
ByteString BlockDataQuery(std::int16_t block, int offset, int count);
ByteString WBlockInfoQuery(std::int16_t block, int size, std::uint8_t attr);
ByteString WBlockDataQuery(std::int16_t block, int offset, const ByteString& chunk);
ByteString WBlockOKQuery(std::int16_t block);

// The last ten bytes a speed reply must end with: CC "115200" 0D D2 2B.
ByteString SpeedReplyTail();

// The size and the attribute of a good block info reply.
int BlockInfoSize(const Reply& reply);
std::uint8_t BlockInfoAttr(const Reply& reply);
// The data bytes a chunk reply carries: whatever number the phone sent.
ByteString ChunkData(const Reply& reply);

}  // namespace velmora
