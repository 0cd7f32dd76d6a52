/*
 * Answers each write on the fake port synchronously, from inside the port's output hook. The write
 * is first turned into a short text such as "chunk 30 15", whose first word selects the reply.
 * Traces use the same texts, so changing a wording affects both the phone's behaviour and what
 * tests compare.
 */
#include "session_phone.h"

#include "link/frame.h"
#include "link/reply.h"
#include "link/requests.h"

namespace velmora::test {

namespace {

// Low byte first: 2C 01 reads as 300.
int Word(const ByteString& s, int at) {
    return ByteAt(s, at) | (ByteAt(s, at + 1) << 8);
}

bool IsSpeedRequest(const ByteString& w) {
    return w == SpeedQuery();
}

// The boot ROM's bytes are raw; everything after the upload is framed.
bool IsFramed(const ByteString& w) {
    // Anything not named as a boot step counts as framed, unrecognised bytes included.
    const QString kind = Describe(w);
    return !kind.startsWith(QLatin1String("probe")) && !kind.startsWith(QLatin1String("upload")) &&
           !kind.startsWith(QLatin1String("check"));
}

}  // namespace

ByteString Hex(const char* hex) {
    return BytesFromHex(QString::fromLatin1(hex));
}

SessionPhone::SessionPhone(FakeCom& com, ManualTimer& timer) : m_com(com), m_timer(timer) {
    // The hook captures this, so the phone must still exist whenever the port is written to.
    m_com.onOutput = [this](const ByteString& request) {
        const ByteString reply = Answer(request);
        if (!reply.isEmpty()) {
            Reply assembled;
            AssembleReply(assembled, reply);
            // A partial reply leaves the timer free to fire, so the wait for the rest can still
            // time out.
            if (IsFramed(request) && assembled.Status != kReplyIncomplete) {
                m_timer.SetAutoFire(false);
                // Queued rather than called here, so the timer stays held through the delivery
                // below and is released in a later pass of the event loop.
                QMetaObject::invokeMethod(
                    &m_com, [this] { m_timer.SetAutoFire(true); }, Qt::QueuedConnection);
            }
            m_com.Deliver(reply);
        }
        // Runs for silent requests as well, since it stands outside the reply check.
        if (afterWrite) {
            afterWrite(request);
        }
    };
}

ByteString SessionPhone::InfoReply() {
    return Hex("02 03 01 14 00 AA");
}

ByteString SessionPhone::SpeedReply() {
    return MakeFrame(kSpeedKind, SpeedReplyTail());
}

ByteString SessionPhone::BlockInfoReply(std::uint8_t op, int size, std::uint8_t attr) {
    ByteString payload(1, static_cast<char>(op));
    payload += WordBytes(size);
    payload.append(static_cast<char>(attr));
    return MakeCheckedFrame(payload);
}

ByteString SessionPhone::ChunkReply(std::uint8_t op, const ByteString& data) {
    return MakeCheckedFrame(ByteString(1, static_cast<char>(op)) + data);
}

ByteString SessionPhone::EndOfRead() {
    return MakeCheckedFrame(ByteString(1, static_cast<char>(kEndOfReadCmd)));
}

ByteString SessionPhone::Answer(const ByteString& request) {
    const QString kind = Describe(request).section(QLatin1Char(' '), 0, 0);
    if (kind == QLatin1String("probe")) {
        // Counts from 0: with two entries in probeAnswers, the third probe is the first to get
        // bootAnswer.
        const int probe = m_probes++;
        return probe < probeAnswers.size() ? probeAnswers.at(probe) : bootAnswer;
    }
    if (kind == QLatin1String("check")) {
        return confirmation;
    }
    // The upload stays unanswered because confirmation waits for the check byte, which is a
    // separate write.
    if (kind == QLatin1String("upload") || kind == QLatin1String("quit")) {
        return {};
    }
    // Counted per kind, whatever the arguments, and also when a script supplies the answer: "chunk
    // 0 30" and "chunk 30 15" are numbers 0 and 1 of the same kind.
    const int nth = m_seen[kind]++;
    if (answer) {
        // No value falls through to the phone's own answer, while an empty string is returned as
        // silence.
        if (const std::optional<ByteString> scripted = answer(request, nth)) {
            return *scripted;
        }
    }
    if (kind == QLatin1String("info")) {
        return InfoReply();
    }
    if (kind == QLatin1String("speed")) {
        return SpeedReply();
    }
    if (kind == QLatin1String("contrast")) {
        // Reached only when no script answered, so scripted contrast requests leave no value here.
        contrastValues << ByteAt(request, 4);
        return Hex("05 01 04 10");
    }
    if (kind == QLatin1String("block-info")) {
        // The requested block number isn't checked; any number gets the one stored block.
        return BlockInfoReply(ByteAt(request, 3), static_cast<int>(block.size()), attr);
    }
    if (kind == QLatin1String("chunk")) {
        return ChunkReply(ByteAt(request, 3), block.mid(Word(request, 6), Word(request, 8)));
    }
    return {};
}

QString Describe(const ByteString& w) {
    // One-byte writes are settled first, so the tests below see only longer ones.
    if (w.size() == 1 && ByteAt(w, 0) == 0x55) {
        return QStringLiteral("probe");
    }
    if (w.size() == 1) {
        return QStringLiteral("check %1").arg(HexBytes(w));
    }
    // An upload starts with the count of the bytes after it: 105 bytes begin with 104. The floor
    // of 20 keeps out short frames whose first byte happens to equal their remaining length.
    if (w.size() > 1 && ByteAt(w, 0) == w.size() - 1 && ByteAt(w, 0) > 20) {
        return QStringLiteral("upload %1").arg(w.size());
    }
    if (w == InfoQuery()) {
        return QStringLiteral("info");
    }
    if (IsSpeedRequest(w)) {
        return QStringLiteral("speed");
    }
    if (w == QuitQuery()) {
        return QStringLiteral("quit");
    }
    if (w.size() == 5 && ByteAt(w, 0) == kContrastKind) {
        return QStringLiteral("contrast %1").arg(ByteAt(w, 4));
    }
    if (w.size() == 7 && ByteAt(w, 0) == kBlockKind) {
        // The number is shown as signed 16-bit, so FF FF prints as -1.
        return QStringLiteral("block-info %1").arg(static_cast<std::int16_t>(Word(w, 4)));
    }
    if (w.size() == 11 && ByteAt(w, 0) == kBlockKind) {
        return QStringLiteral("chunk %1 %2").arg(Word(w, 6)).arg(Word(w, 8));
    }
    return QStringLiteral("bytes %1").arg(HexBytes(w));
}

QStringList Trace(const FakeCom& com) {
    QStringList out;
    // Indexes the recorded writes and advances only on "write" lines, so the log and the write
    // list must cover the same writes in the same order.
    int write = 0;
    for (const QString& line : com.Log()) {
        if (line.startsWith(QLatin1String("write "))) {
            out << Describe(com.Writes().at(write++));
        } else {
            out << line;
        }
    }
    return out;
}

}  // namespace velmora::test
