/*
 * Boots a phone over a serial port, then reads and writes its blocks with framed requests. Open
 * comes first, then BootPhone; after that the block calls can run at the boot speed or, once
 * SpeedUp has succeeded, at the fast one. Their requests go through Exchange, which writes and
 * then waits in Listen, and Echoed judges the block replies. The calls share one port, so its
 * speed and input length carry over from call to call.
 */
#include "line_driver.h"

#include "link/frame.h"
#include "link/requests.h"
#include "loader_image.h"
#include "support/await.h"

namespace velmora::test {

namespace {

constexpr int kBootPauseMs = 100;
constexpr int kReadChunk = 30;
constexpr int kWriteChunk = 20;
constexpr int kWriteWaitMs = 5000;
constexpr int kWriteMinBytes = 5;
// A block reply's data starts with kind, length, check and op, so its payload begins at index 4.
constexpr qsizetype kDataOffset = 4;

QString Settings(int baud) {
    return QStringLiteral("%1,n,8,1").arg(baud);
}

bool Echoed(const velmora::Reply& reply, std::uint8_t op) {
    return reply.Status == ReplyStatus::Complete && reply.Kind == kBlockKind && reply.Cmd == op &&
           TrailerOk(reply.Data, reply.Length);
}

}  // namespace

bool LineDriver::Open(const QString& device, QString& error) {
    com.CommPort(device);
    com.Settings(Settings(phone::kBootBaud));
    com.InputLen(0);
    if (!com.PortOpen(true)) {
        error = com.OpenError();
        return false;
    }
    return true;
}

LineDriver::Boot LineDriver::BootPhone(int maxProbes) {
    return BootPhone(maxProbes, phone::LoaderImage(), phone::kLoaderCheckByte);
}

LineDriver::Boot LineDriver::BootPhone(int maxProbes, const ByteString& image,
                                       std::uint8_t checkByte) {
    Boot boot;
    com.InputLen(0);
    while (boot.probes < maxProbes) {
        com.Output(ByteString(1, static_cast<char>(phone::kProbeByte)));
        ++boot.probes;
        Pause(kBootPauseMs);
        boot.answer = com.Input();
        // Only the last byte is compared, so stray bytes ahead of the answer do not matter.
        if (!boot.answer.isEmpty() &&
            ByteAt(boot.answer, boot.answer.size() - 1) == phone::kBootAnswer) {
            break;
        }
    }
    // The loop also ends when the probes run out; then nothing is uploaded and confirm stays
    // empty.
    if (boot.answer.isEmpty() ||
        ByteAt(boot.answer, boot.answer.size() - 1) != phone::kBootAnswer) {
        return boot;
    }
    // The length goes in a single byte, so an image may have at most 255 bytes; 104 is sent as 68
    // hex.
    com.Output(ByteString(1, static_cast<char>(image.size())) + image);
    // Input now takes one byte, which keeps confirm to the first byte even when more has come.
    com.InputLen(1);
    com.Output(ByteString(1, static_cast<char>(checkByte)));
    Pause(kBootPauseMs);
    boot.confirm = com.Input();
    com.InputLen(0);
    return boot;
}

velmora::Reply LineDriver::Exchange(const ByteString& request, int interval_ms, int min_bytes) {
    link.Arm();
    com.Output(request);
    return Listen(interval_ms, min_bytes);
}

velmora::Reply LineDriver::Listen(int interval_ms, int min_bytes) {
    const std::optional<Heard> heard = Await(link.AwaitReply(interval_ms, min_bytes));
    return heard ? heard->reply : velmora::Reply{};
}

void LineDriver::Pause(int interval_ms) {
    Await(link.TimedPause(interval_ms));
}

bool LineDriver::SpeedUp() {
    const velmora::Reply reply = Exchange(SpeedQuery());
    if (reply.Kind != kSpeedKind || !reply.Data.endsWith(SpeedReplyTail()) ||
        reply.Status == ReplyStatus::BadCheck) {
        return false;
    }
    return Reopen(phone::kFastBaud);
}

bool LineDriver::Reopen(int baud) {
    com.PortOpen(false);
    com.Settings(Settings(baud));
    return com.PortOpen(true);
}

std::optional<LineDriver::Block> LineDriver::ReadBlock(std::int16_t number) {
    const velmora::Reply info = Exchange(BlockInfoQuery(number));
    if (!Echoed(info, OpCode(kReadInfoOp, number)) || info.Data.size() < 7) {
        return std::nullopt;
    }
    Block block;
    // Low byte first: 2D 00 is 45.
    const int size = ByteAt(info.Data, 4) | (ByteAt(info.Data, 5) << 8);
    block.attr = ByteAt(info.Data, 6);
    // 45 bytes are asked for as 30 at offset 0, then 15 at offset 30. A shorter answer only moves
    // the next offset; an empty block asks for nothing.
    while (block.data.size() < size) {
        const int count = std::min<int>(kReadChunk, size - block.data.size());
        const velmora::Reply chunk =
            Exchange(BlockDataQuery(number, static_cast<int>(block.data.size()), count));
        // Length counts op and trailer too: 2 means no payload, and accepting it would repeat the
        // same request without end.
        if (!Echoed(chunk, OpCode(kReadDataOp, number)) || chunk.Length <= 2) {
            return std::nullopt;
        }
        block.data += chunk.Data.mid(kDataOffset, chunk.Length - 2);
    }
    return block;
}

bool LineDriver::WriteBlock(std::int16_t number, const Block& block) {
    if (!Echoed(Exchange(WBlockInfoQuery(number, static_cast<int>(block.data.size()), block.attr),
                         kWriteWaitMs, kWriteMinBytes),
                OpCode(kWriteInfoOp, number))) {
        return false;
    }
    // 45 bytes go as 20, 20 and 5; an empty block goes straight to the commit.
    for (qsizetype offset = 0; offset < block.data.size(); offset += kWriteChunk) {
        const ByteString chunk = block.data.mid(offset, kWriteChunk);
        if (!Echoed(Exchange(WBlockDataQuery(number, static_cast<int>(offset), chunk), kWriteWaitMs,
                             kWriteMinBytes),
                    OpCode(kWriteDataOp, number))) {
            return false;
        }
    }
    return Echoed(Exchange(WBlockOKQuery(number), kWriteWaitMs, kWriteMinBytes),
                  OpCode(kWriteOkOp, number));
}

void LineDriver::Quit() {
    com.InputLen(0);
    com.Output(QuitQuery());
    com.PortOpen(false);
}

}  // namespace velmora::test
