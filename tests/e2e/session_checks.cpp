/*
 * Builds the exact bytes of each request a session must carry and compares them with the stream
 * the program sent. The request builders share one framing helper, while a few short frames are
 * spelled out as hex. The session check walks the recorded frames with a single cursor: the boot
 * exchange is judged apart from it, then come a fixed opening, a run of live commands of varying
 * length, and a fixed close. Differences are gathered as text instead of ending the check, so an
 * empty list means the session matched. The lookup helpers serve tests that wait for a certain
 * frame while a session is still going on.
 */
#include "session_checks.h"

#include <algorithm>

#include "support/hex.h"
#include "support/scripted_phone.h"

namespace velmora::e2e {

namespace {

using test::HexText;

// These two groups are kept apart because a live command has no trailer, so it cannot be built by
// the block framing below.
constexpr quint8 kBlockKind = 0x14;
constexpr quint8 kLiveKind = 0x05;
constexpr quint8 kLiveCommand = 0x10;
// Block 5007 and above take the high form of each block operation code.
constexpr quint8 kReadInfoOp = 0x15;
constexpr quint8 kReadDataOp = 0x14;
constexpr quint8 kWriteInfoOp = 0x11;
constexpr quint8 kWriteDataOp = 0x12;
constexpr quint8 kWriteCommitOp = 0x13;

// Low byte first: 5007 is 0x138F and becomes 8F 13. Bits above the sixteenth are dropped.
QByteArray Word(int value) {
    QByteArray bytes;
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>((value >> 8) & 0xFF));
    return bytes;
}

// A block frame: kind 14, Length counting the payload and the trailer, the header check,
// the payload, and the XOR of everything before the trailer.
QByteArray CheckedFrame(const QByteArray& payload) {
    // One byte holds the length, so a payload may have at most 254 bytes. The largest write chunk
    // stays far below: 5 bytes of operation, block and offset plus 20 of data give 26, or 1A.
    const auto length = static_cast<quint8>(payload.size() + 1);
    QByteArray frame;
    frame.append(static_cast<char>(kBlockKind));
    frame.append(static_cast<char>(length));
    frame.append(static_cast<char>(kBlockKind ^ length));
    frame.append(payload);
    // The first three bytes cancel out, the third being the XOR of the other two, so the trailer
    // equals the XOR of the payload. The block info request has payload 15 8F 13 and comes out as
    // 14 04 10 15 8F 13 89.
    quint8 trailer = 0;
    for (const char byte : frame) {
        trailer ^= static_cast<quint8>(byte);
    }
    frame.append(static_cast<char>(trailer));
    return frame;
}

// The start shared by all block payloads: the operation code, then the block number as a word.
QByteArray Op(quint8 op) {
    return QByteArray(1, static_cast<char>(op)) + Word(kContrastBlock);
}

QString Speed(int baud) {
    return QString::number(baud);
}

}  // namespace

QByteArray InfoRequest() {
    return test::Hex("02 01 03 14");
}

// The speed travels as ASCII digits. The length 0A covers the ten bytes after the header check 0B,
// from C0 to the end, so other digits would need new closing bytes too.
QByteArray SpeedRequest() {
    return test::Hex("01 0A 0B C0") + QByteArray("115200") + test::Hex("0D D2 2B");
}

QByteArray BlockInfoRequest() {
    return CheckedFrame(Op(kReadInfoOp));
}

// Offset and count are both words: the last 15 bytes of a 45-byte block are asked for with 14 8F
// 13 1E 00 0F 00 as payload.
QByteArray BlockDataRequest(int offset, int count) {
    return CheckedFrame(Op(kReadDataOp) + Word(offset) + Word(count));
}

// Only the low byte of the value is sent: 42 ends the frame with 2A.
QByteArray LiveContrastRequest(int value) {
    QByteArray frame = test::Hex("05 02 07 10");
    frame.append(static_cast<char>(value));
    return frame;
}

QByteArray WriteAnnouncement(int size, quint8 attr) {
    return CheckedFrame(Op(kWriteInfoOp) + Word(size) + QByteArray(1, static_cast<char>(attr)));
}

// The payload carries no count of its own; the number of data bytes follows from the frame's
// length alone.
QByteArray WriteChunk(int offset, const QByteArray& data) {
    return CheckedFrame(Op(kWriteDataOp) + Word(offset) + data);
}

QByteArray WriteCommit() {
    return CheckedFrame(Op(kWriteCommitOp));
}

QByteArray QuitRequest() {
    return test::Hex("0E 01 0F 04");
}

QByteArray LoaderImage() {
    return test::ScriptedPhone::Loader();
}

// The size is tested first, which keeps the indexing in range. The casts matter for values from
// 128 up, which a signed char would turn negative.
std::optional<int> LiveContrastValue(const QByteArray& frame) {
    if (frame.size() == 5 && static_cast<quint8>(frame[0]) == kLiveKind && frame[1] == 2 &&
        static_cast<quint8>(frame[3]) == kLiveCommand) {
        return static_cast<quint8>(frame[4]);
    }
    return std::nullopt;
}

// Only the bytes are compared, not the speed. A start past the last frame finds nothing.
std::optional<std::size_t> FindFrame(const SentStream& stream, const QByteArray& bytes,
                                     std::size_t from) {
    for (std::size_t i = from; i < stream.frames.size(); ++i) {
        if (stream.frames[i].bytes == bytes) {
            return i;
        }
    }
    return std::nullopt;
}

// The latest bytes from the phone are enough to look at: if any came after the frame, the latest
// did. The index must be that of a recorded frame, as at() throws otherwise.
bool PhoneAnswered(const PhoneTrace& trace, const SentStream& stream, std::size_t index) {
    const qint64 sentAt = stream.frames.at(index).lastNs;
    const std::optional<qint64> answered = test::LastBytesNs(trace, test::TraceKind::ToProgram);
    return answered && *answered >= sentAt;
}

QString DescribeFrames(const SentStream& stream) {
    QString text =
        QStringLiteral("%1 probe(s), upload of %2 byte(s), check byte %3\n")
            .arg(stream.probes)
            .arg(stream.upload.size())
            .arg(stream.checkByteSent ? QStringLiteral("sent") : QStringLiteral("not sent"));
    for (std::size_t i = 0; i < stream.frames.size(); ++i) {
        text += QStringLiteral("  #%1 @%2: %3\n")
                    .arg(i)
                    .arg(stream.frames[i].baud)
                    .arg(HexText(stream.frames[i].bytes));
    }
    if (!stream.problem.isEmpty()) {
        text += QStringLiteral("  then: ") + stream.problem + QLatin1Char('\n');
    }
    return text;
}

// The block must not be empty, since its first byte is read and later replaced.
QStringList CheckSession(const SentStream& stream, const QByteArray& blockBefore, quint8 attr,
                         int typedValue, const std::vector<int>& typedPrefixes) {
    QStringList problems;
    if (!stream.problem.isEmpty()) {
        problems << stream.problem;
    }

    // The boot exchange, all at the slow speed.
    if (stream.probes < 1) {
        problems << QStringLiteral("no probe byte 55 before the upload");
    }
    // One line is enough for wrong probe speeds, however many probes there were.
    for (const int baud : stream.probeBauds) {
        if (baud != kSlowBaud) {
            problems << QStringLiteral("a probe went out at %1 baud").arg(baud);
            break;
        }
    }
    // The loader goes out behind a byte with its size: 104 is 68 in hex, the number the message
    // below names.
    const QByteArray upload =
        QByteArray(1, static_cast<char>(LoaderImage().size())) + LoaderImage();
    if (stream.upload != upload) {
        problems << QStringLiteral("the upload was %1 byte(s) %2, not 68 and the loader image")
                        .arg(stream.upload.size())
                        .arg(HexText(stream.upload));
    } else if (stream.uploadBaud != kSlowBaud) {
        problems << QStringLiteral("the upload went out at %1 baud").arg(stream.uploadBaud);
    }
    if (!stream.checkByteSent) {
        problems << QStringLiteral("the check byte FE did not follow the upload");
    } else if (stream.checkByteBaud != kSlowBaud) {
        problems << QStringLiteral("the check byte went out at %1 baud").arg(stream.checkByteBaud);
    }

    // Then the framed requests, in the order a whole session sends them.
    struct Expected {
        QByteArray bytes;
        int baud;
        QString what;
    };
    std::vector<Expected> expected{
        {InfoRequest(), kSlowBaud, QStringLiteral("the info request")},
        {SpeedRequest(), kSlowBaud, QStringLiteral("the speed request")},
        {BlockInfoRequest(), kFastBaud, QStringLiteral("the block info request")},
    };
    // A 45-byte block is read as 30 bytes at 0 and 15 at 30. A size that is a multiple of the
    // chunk adds no empty read.
    for (int offset = 0; offset < blockBefore.size(); offset += kReadChunk) {
        const int count = std::min<int>(kReadChunk, blockBefore.size() - offset);
        expected.push_back({BlockDataRequest(offset, count), kFastBaud,
                            QStringLiteral("the read of %1 byte(s) at %2").arg(count).arg(offset)});
    }
    expected.push_back({LiveContrastRequest(static_cast<quint8>(blockBefore[0])), kFastBaud,
                        QStringLiteral("the live command of the value read")});
    const std::size_t typingStart = expected.size();

    std::size_t next = 0;
    // The cursor moves on even after a mismatch, so one altered frame costs one line, while a
    // missing or extra frame shifts those behind it and can bring a line for each. The speed is
    // judged only when the bytes are right.
    const auto expect = [&](const Expected& want) {
        if (next >= stream.frames.size()) {
            problems
                << QStringLiteral("%1 (%2) was never sent").arg(want.what, HexText(want.bytes));
            return;
        }
        const SentFrame& got = stream.frames[next];
        if (got.bytes != want.bytes) {
            problems << QStringLiteral("frame #%1 is %2, but %3 (%4) was due")
                            .arg(next)
                            .arg(HexText(got.bytes), want.what, HexText(want.bytes));
        } else if (got.baud != want.baud) {
            problems << QStringLiteral("%1 went out at %2 baud, not %3")
                            .arg(want.what, Speed(got.baud), Speed(want.baud));
        }
        ++next;
    };
    for (std::size_t i = 0; i < typingStart; ++i) {
        expect(expected[i]);
    }

    // The typing: each keystroke that gives an accepted value sends it, unless it came while
    // the phone was still answering the one before, which then merges it into the next.
    std::vector<int> typed;
    // The number of live commands is not fixed, so this takes them until another kind of frame
    // comes. The one for the value read was consumed above and does not count as typed.
    while (next < stream.frames.size()) {
        const std::optional<int> value = LiveContrastValue(stream.frames[next].bytes);
        if (!value) {
            break;
        }
        if (stream.frames[next].baud != kFastBaud) {
            problems << QStringLiteral("a live command went out at %1 baud")
                            .arg(stream.frames[next].baud);
        }
        typed.push_back(*value);
        ++next;
    }
    QStringList typedText;
    for (const int value : typed) {
        typedText << QString::number(value);
    }
    if (typed.empty() || typed.back() != typedValue) {
        problems << QStringLiteral(
                        "the live commands after the read carried [%1]; the last one "
                        "must be the value typed, %2")
                        .arg(typedText.join(QStringLiteral(", ")))
                        .arg(typedValue);
    }
    // The values sent must appear among the prefixes in the same order, though some may be
    // skipped. With prefixes 4 and 42, both [4, 42] and [42] pass, but [42, 4] does not.
    std::size_t prefix = 0;
    for (const int value : typed) {
        while (prefix < typedPrefixes.size() && typedPrefixes[prefix] != value) {
            ++prefix;
        }
        if (prefix == typedPrefixes.size()) {
            problems << QStringLiteral(
                            "the live commands [%1] are not the texts typed, each once "
                            "and in order")
                            .arg(typedText.join(QStringLiteral(", ")));
            break;
        }
        // Steps past the prefix just matched, so a value sent twice needs two entries.
        ++prefix;
    }

    // The write of the block as read, with the typed value as its first byte.
    QByteArray written = blockBefore;
    written[0] = static_cast<char>(typedValue);
    expect(
        {WriteAnnouncement(written.size(), attr), kFastBaud, QStringLiteral("the announcement")});
    // For 45 bytes this gives chunks of 20, 20 and 5; mid() shortens the last one by itself.
    for (int offset = 0; offset < written.size(); offset += kWriteChunk) {
        const QByteArray chunk = written.mid(offset, kWriteChunk);
        expect({WriteChunk(offset, chunk), kFastBaud,
                QStringLiteral("the write of %1 byte(s) at %2").arg(chunk.size()).arg(offset)});
    }
    expect({WriteCommit(), kFastBaud, QStringLiteral("the commit")});
    // The read-back of the block written.
    expect({BlockInfoRequest(), kFastBaud, QStringLiteral("the read-back's block info request")});
    // The read-back uses the read chunk size again, not the write's, so its offsets differ from
    // those just written.
    for (int offset = 0; offset < written.size(); offset += kReadChunk) {
        const int count = std::min<int>(kReadChunk, written.size() - offset);
        expect({BlockDataRequest(offset, count), kFastBaud,
                QStringLiteral("the read-back of %1 byte(s) at %2").arg(count).arg(offset)});
    }
    expect({QuitRequest(), kFastBaud, QStringLiteral("the quit request")});

    // Whatever the cursor has not reached by now is surplus, and each such frame gets its own
    // line.
    for (; next < stream.frames.size(); ++next) {
        problems << QStringLiteral("frame #%1 %2 came after the quit request")
                        .arg(next)
                        .arg(HexText(stream.frames[next].bytes));
    }
    return problems;
}

}  // namespace velmora::e2e
