/*
 * Plays the phone's side of the line by hooking into the fake port. Each output goes to OnOutput,
 * which picks a burst of answers, records what the request did and delivers the first frame. Port
 * events then drive OnTaken, which sends the next frame once the receive buffer is empty. A new
 * request replaces whatever was left of the previous burst.
 */
#include "scripted_phone.h"

#include "link/frame.h"
#include "link/requests.h"

namespace velmora::test {

namespace {

// Offsets in a block request: Kind, Length, Check, code, number (2), then its fields.
constexpr int kCodeAt = 3;
constexpr int kFieldsAt = 6;

// Words come low byte first: 8F 13 is 0x138F, or 5007.
int WordAt(const ByteString& s, int at) {
    return ByteAt(s, at) | ByteAt(s, at + 1) << 8;
}

}  // namespace

// Qt runs slots in the order they were connected, which is why the Link has to connect first. Both
// callbacks hold this, so the phone must stay in place while the port is in use.
ScriptedPhone::ScriptedPhone(FakeCom& com) : m_com(com) {
    m_com.onOutput = [this](const ByteString& request) { OnOutput(request); };
    QObject::connect(&m_com, &SerialControl::OnComm, &m_com, [this] { OnTaken(); });
}

void ScriptedPhone::Queue(std::uint8_t code, std::initializer_list<Burst> bursts) {
    for (const Burst& b : bursts) {
        m_queued[code].push_back(b);
    }
}

void ScriptedPhone::Always(std::uint8_t code, const Burst& burst) {
    m_always[code] = burst;
}

ByteString ScriptedPhone::Echo(std::uint8_t code) {
    return MakeCheckedFrame(ByteString(1, static_cast<char>(code)));
}

ByteString ScriptedPhone::Busy() {
    return Echo(kBusyCmd);
}

void ScriptedPhone::OnOutput(const ByteString& request) {
    if (request.size() <= kCodeAt) {
        return;
    }
    const std::uint8_t code = ByteAt(request, kCodeAt);
    Burst burst;
    // Queued bursts go before the standing one, and that before the usual answer. An empty burst
    // still counts as a choice: it uses up its place in the queue and means silence.
    if (!m_queued[code].empty()) {
        burst = m_queued[code].front();
        m_queued[code].pop_front();
    } else if (m_always.contains(code)) {
        burst = m_always[code];
    } else {
        burst = UsualAnswer(request);
    }
    // What the phone records happens whatever it answers.
    if (ByteAt(request, 0) == kContrastKind) {
        liveValues << ByteAt(request, kCodeAt + 1);
    } else if (code == kWriteInfoOp.high) {
        // Zero-filled to the announced length, so a chunk that never comes shows up as zeros in
        // the committed block.
        m_writing = ByteString(WordAt(request, kFieldsAt), '\0');
    } else if (code == kWriteDataOp.high) {
        const int offset = WordAt(request, kFieldsAt);
        // Skips the two offset bytes and leaves out the closing byte: a 29-byte request yields 29
        // - 6 - 3 = 20 bytes of data.
        const ByteString chunk = request.mid(kFieldsAt + 2, request.size() - kFieldsAt - 3);
        m_writing.replace(offset, chunk.size(), chunk);
    } else if (code == kWriteOkOp.high) {
        // The buffer is kept, so a repeated commit adds the same block again.
        committed << m_writing;
    }
    m_rest = burst;
    if (!m_rest.isEmpty()) {
        const ByteString first = m_rest.takeFirst();
        // Set before Deliver, because OnTaken reads it when the receive event comes.
        m_lastWasBusy = first == Busy();
        m_com.Deliver(first);
    }
}

void ScriptedPhone::OnTaken() {
    // Runs after the Link has handled the receive event: an empty buffer means the
    // program took the frame into the reply it awaits.
    if (m_com.InBufferCount() != 0) {
        return;
    }
    if (m_lastWasBusy) {
        ++busyTaken;
        // Cleared so that a later event with an empty buffer does not count the same frame twice.
        m_lastWasBusy = false;
    }
    if (!m_rest.isEmpty()) {
        const ByteString next = m_rest.takeFirst();
        m_lastWasBusy = next == Busy();
        m_com.Deliver(next);
    }
}

ScriptedPhone::Burst ScriptedPhone::UsualAnswer(const ByteString& request) {
    const std::uint8_t kind = ByteAt(request, 0);
    const std::uint8_t code = ByteAt(request, kCodeAt);
    if (kind == kContrastKind) {
        return {BytesFromHex(QStringLiteral("05 01 04 10"))};
    }
    if (kind != kBlockKind) {
        return {};
    }
    ByteString payload(1, static_cast<char>(code));
    if (code == kReadInfoOp.high) {
        payload += WordBytes(static_cast<int>(block.size()));
        payload += static_cast<char>(attr);
    } else if (code == kReadDataOp.high) {
        // The request's fields are offset and count; mid returns fewer bytes when the block ends
        // first.
        payload += block.mid(WordAt(request, kFieldsAt), WordAt(request, kFieldsAt + 2));
    }
    // Other block codes, such as those of a write, get just their code back.
    return {MakeCheckedFrame(payload)};
}

}  // namespace velmora::test
