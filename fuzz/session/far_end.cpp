#include "fuzz/session/far_end.h"

#include <QtGlobal>
#include <string>

#include "fuzz/session/fuzz_common.h"
#include "session/boot.h"
#include "tools/phone/frame_bytes.h"

namespace velmora::fuzz {

// The far end frames its answers with the virtual phone's byte tables, not with the
// program's codec, so a fault there is not mirrored in the answers.
namespace wire = velmora::phone::bytes;

namespace {

// The boot ROM's bytes: the probe and its answer, the check byte after the loader and the
// confirmation.
constexpr std::uint8_t kProbe = 0x55;
constexpr std::uint8_t kProbeAnswer = 0xA0;
constexpr std::uint8_t kUploadCheck = 0xFE;
constexpr std::uint8_t kUploadConfirmed = 0xA5;

bool IsOf(std::uint8_t cmd, wire::BlockCodes codes) {
    return cmd == codes.low || cmd == codes.high;
}

}  // namespace

// The block the far end serves: up to this many bytes (three chunks of the read, four of
// the write), and a first byte up to a little past the highest contrast.
constexpr int kMaxBlockSize = 70;
constexpr int kUsualBlockSize = 45;
constexpr int kUsualContrast = 32;
constexpr int kMaxStoredContrast = 70;
// Arbitrary answers and busy runs stay short; long ones add nothing.
constexpr int kMaxNoiseBytes = 40;
constexpr int kMaxBusyRun = 15;

constexpr std::uint8_t kLoaderLength = 0x68;

FarEnd::FarEnd(FuzzedDataProvider& in, velmora::test::FakeCom& com) : m_in(in), m_com(com) {
    // An input that says nothing gets a block of the usual kind.
    const int size = (m_in.ConsumeIntegral<std::uint8_t>() + kUsualBlockSize) % (kMaxBlockSize + 1);
    const auto seed = m_in.ConsumeIntegral<std::uint8_t>();
    for (int i = 0; i < size; ++i) {
        m_block.append(static_cast<char>(seed + i * 37));
    }
    if (size > 0) {
        m_block[0] = static_cast<char>((m_in.ConsumeIntegral<std::uint8_t>() + kUsualContrast) %
                                       (kMaxStoredContrast + 1));
    }
    m_attr = m_in.ConsumeIntegral<std::uint8_t>();
}

int FarEnd::Answer(const ByteString& req) {
    const auto op = m_in.ConsumeIntegral<std::uint8_t>();
    const ByteString good = CorrectAnswer(req);
    TakeWrite(req, static_cast<Mode>(op % kModes));
    switch (op % kModes) {
        case Correct:
            Send(good);
            break;
        case Silent:
            break;
        case Noise: {
            const std::string noise =
                m_in.ConsumeBytesAsString(m_in.ConsumeIntegralInRange(0, kMaxNoiseBytes));
            Send(ByteString(noise.data(), static_cast<qsizetype>(noise.size())));
            break;
        }
        case Cut:
            if (!good.isEmpty()) {
                Send(good.left(m_in.ConsumeIntegralInRange<qsizetype>(0, good.size() - 1)));
            }
            break;
        case Changed:
            if (!good.isEmpty()) {
                ByteString bad = good;
                const auto at = m_in.ConsumeIntegralInRange<qsizetype>(0, bad.size() - 1);
                bad[at] = static_cast<char>(bad[at] ^ m_in.ConsumeIntegralInRange(1, 255));
                Send(bad);
            }
            break;
        case Busy: {
            const ByteString busy = wire::BlockFrame(wire::OneByte(wire::kBusyCode));
            Send(busy);
            const int more = m_in.ConsumeIntegralInRange(0, kMaxBusyRun);
            for (int i = 0; i < more; ++i) {
                m_later.push_back(busy);
            }
            m_later.push_back(good);
            break;
        }
        case EndOfRead:
            Send(wire::BlockFrame(wire::OneByte(wire::kEndOfReadCode)));
            break;
        case Late: {
            const auto at =
                good.isEmpty() ? 0 : m_in.ConsumeIntegralInRange<qsizetype>(0, good.size() - 1);
            Send(good.left(at));
            m_later.push_back(good.mid(at));
            break;
        }
    }
    return op / kModes;
}

void FarEnd::WaitStarted() {
    if (!m_later.empty()) {
        const ByteString next = m_later.front();
        m_later.pop_front();
        Trace("later", velmora::HexBytes(next));
        m_com.Deliver(next);
    }
}

void FarEnd::Send(const ByteString& bytes) {
    if (!bytes.isEmpty()) {
        Trace("phone", velmora::HexBytes(bytes));
        m_com.Deliver(bytes);
    }
}

void FarEnd::TakeWrite(const ByteString& req, Mode mode) {
    // 14 n check op number(2) ... trailer; the fields after the number as the write steps
    // carry them: size(2) attr for the announcement, offset(2) bytes for a chunk.
    constexpr qsizetype kFieldsAt = 6;
    if (req.size() < kFieldsAt || ByteAt(req, 0) != velmora::kBlockKind) {
        return;
    }
    const std::uint8_t cmd = ByteAt(req, 3);
    const qsizetype length = ByteAt(req, 1);
    if (IsBlockOp(cmd, velmora::kWriteInfoOp) && req.size() >= kFieldsAt + 4) {
        const int size = Word(req, kFieldsAt);
        m_writing = ByteString(size, '\0');
        m_written = ByteString(size, '\0');
        m_writingAttr = ByteAt(req, kFieldsAt + 2);
    } else if (IsBlockOp(cmd, velmora::kWriteDataOp) && req.size() >= kFieldsAt + 3) {
        const int offset = Word(req, kFieldsAt);
        // Length counts the op, the number and the offset before the bytes, and the trailer.
        const ByteString bytes = req.mid(kFieldsAt + 2, qMax<qsizetype>(length - 6, 0));
        for (qsizetype i = 0; i < bytes.size() && offset + i < m_writing.size(); ++i) {
            m_writing[offset + i] = bytes[i];
            m_written[offset + i] = 1;
        }
    } else if (IsBlockOp(cmd, velmora::kWriteOkOp)) {
        const bool heard = mode != Silent && mode != Noise && mode != EndOfRead;
        if (heard && !m_written.contains('\0')) {
            m_block = m_writing;
            m_attr = m_writingAttr;
        }
    }
}

ByteString FarEnd::CorrectAnswer(const ByteString& req) const {
    if (req.isEmpty()) {
        return {};
    }
    const std::uint8_t kind = ByteAt(req, 0);
    if (req.size() == 1) {
        if (kind == kProbe) {
            return Bytes({kProbeAnswer});
        }
        if (kind == kUploadCheck) {
            return Bytes({kUploadConfirmed});
        }
        return {};
    }
    if (kind == kLoaderLength && req.size() == kLoaderLength + 1) {
        return {};  // the loader: the phone answers the check byte that follows
    }
    if (req == wire::Bytes(wire::kInfoRequest)) {
        return wire::Frame(wire::kInfoKind, Bytes({wire::kInfoCmd, 0x00, 0xAA}));
    }
    if (req == wire::Bytes(wire::kSpeedRequest)) {
        return wire::Frame(wire::kSpeedKind, wire::Bytes(wire::kSpeedPayload));
    }
    if (req.size() == 5 && kind == wire::kContrastKind) {
        return wire::Frame(wire::kContrastKind, Bytes({wire::kContrastCmd, ByteAt(req, 4)}));
    }
    if (kind != wire::kBlockKind || req.size() < 6) {
        return {};
    }
    const std::uint8_t cmd = ByteAt(req, wire::kCmdOffset);
    if (IsOf(cmd, wire::kReadInfoCodes)) {
        return wire::BlockFrame(
            Bytes({cmd, int(m_block.size() & 0xFF), int(m_block.size() >> 8), m_attr}));
    }
    if (IsOf(cmd, wire::kReadDataCodes) && req.size() >= 11) {
        return wire::BlockFrame(Bytes({cmd}) + m_block.mid(wire::Word(req, wire::kArgOffset),
                                                           wire::Word(req, wire::kArgOffset + 2)));
    }
    return wire::BlockFrame(Bytes({cmd}));
}

}  // namespace velmora::fuzz
