/*
 * Plays the phone's end of the serial line as a state machine. Take gathers bytes and, depending
 * on m_stage, cuts them into probes, the loader upload, the check byte or framed requests. Hear
 * then records each request, lets Store apply it to the blocks and picks an answer: a queued one
 * first, then a standing one, then UsualAnswer. On a pseudo-terminal all parts of an answer go out
 * at once; on the fake port they go one at a time, released by OnReceiveEvent or, for late parts,
 * by OnTimer.
 */
#include "support/scripted_phone.h"

#include "support/fake_com.h"
#include "support/manual_timer.h"
#include "support/pty_peer.h"

namespace velmora::test {

namespace {

// The boot ROM's bytes.
constexpr std::uint8_t kProbe = 0x55;
constexpr std::uint8_t kCheckByte = 0xFE;

// Block numbers from 5000 on use the high form of each operation code.
constexpr int kHighBlocks = 5000;

std::uint8_t At(const QByteArray& s, qsizetype i) {
    return static_cast<std::uint8_t>(s.at(i));
}

// Words travel low byte first: 2C 01 is 0x012C, or 300.
int Word(const QByteArray& s, qsizetype at) {
    return At(s, at) | At(s, at + 1) << 8;
}

QByteArray WordOf(int v) {
    QByteArray out;
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
    return out;
}

std::uint8_t Xor(const QByteArray& s) {
    std::uint8_t x = 0;
    for (char c : s) {
        x ^= static_cast<std::uint8_t>(c);
    }
    return x;
}

// The high form of an operation code is its low form plus 0x10.
bool OpFitsBlock(std::uint8_t op, std::int16_t block) {
    // Block 4999 goes with 0x05 and block 5000 with 0x15; a negative block number counts as low.
    return (op >= 0x10) == (block >= kHighBlocks);
}

Heard Named(Req req, const QByteArray& bytes, const QString& name) {
    Heard h;
    h.req = req;
    h.bytes = bytes;
    h.name = name;
    return h;
}

}  // namespace

ScriptedPhone::ScriptedPhone(FakeCom& com, ManualTimer& timer) : m_com(&com), m_timer(&timer) {
    ContrastBlock();
    // Each write of the program comes whole.
    m_com->onOutput = [this](const QByteArray& bytes) {
        m_pending.clear();
        Take(bytes);
    };
    connect(m_com, &FakeCom::OnComm, this, &ScriptedPhone::OnReceiveEvent);
    connect(m_timer, &ManualTimer::Timer, this, &ScriptedPhone::OnTimer);
}

ScriptedPhone::ScriptedPhone(PtyPeer& peer) : m_peer(&peer) {
    ContrastBlock();
    m_clock.start();
    // A pseudo-terminal may split or join writes, so m_pending is not cleared here: an incomplete
    // frame waits in Take for its remaining bytes.
    connect(m_peer, &PtyPeer::BytesReceived, this,
            [this](const QByteArray& bytes) { Take(bytes); });
}

// Each queued answer serves one request of its kind, in order; further calls add behind those
// still waiting.
void ScriptedPhone::Queue(Req req, std::initializer_list<Burst> answers) {
    for (const Burst& a : answers) {
        m_queued[req].push_back(a);
    }
}

void ScriptedPhone::Queue(Req req, int times, const Burst& answer) {
    for (int i = 0; i < times; ++i) {
        m_queued[req].push_back(answer);
    }
}

// Used whenever no queued answer is left for this kind of request; a later call replaces it.
void ScriptedPhone::Always(Req req, const Burst& answer) {
    m_always[req] = answer;
}

void ScriptedPhone::AnswerAsUsual() {
    m_queued.clear();
    m_always.clear();
}

// Starts again at the boot ROM without half-received bytes; the log, the blocks and the scripted
// answers stay as they are.
void ScriptedPhone::SwitchOn() {
    m_on = true;
    m_stage = Stage::BootRom;
    m_pending.clear();
}

void ScriptedPhone::SwitchOffAfterChunk(int offset) {
    // Takes the single onHeard slot, so it replaces a hook set earlier, StoreAtEachCommit's
    // included. Hear calls the hook last: the chunk is already stored and the first part of its
    // answer, unless late, has already gone out when the phone switches off.
    onHeard = [this, offset](const Heard& h) {
        if (h.req == Req::WriteData && h.offset == offset) {
            SwitchOff();
        }
    };
}

void ScriptedPhone::StoreAtEachCommit(const QByteArray& data) {
    // The hook runs after Store has handled the commit, so this data has the last word in the
    // contrast block.
    onHeard = [this, data](const Heard& h) {
        if (h.req == Req::WriteOk) {
            ContrastBlock().data = data;
        }
    };
}

void ScriptedPhone::SwitchOff() {
    m_on = false;
    // Dropping the remaining parts keeps OnTimer and OnReceiveEvent from sending for a phone that
    // is off. Clearing m_pending also ends the loop in Take, which may be what called this through
    // onHeard.
    m_rest.clear();
    m_pending.clear();
}

void ScriptedPhone::InServiceMode() {
    m_stage = Stage::Loader;
    m_pending.clear();
}

QList<Heard> ScriptedPhone::Of(Req req) const {
    QList<Heard> out;
    for (const Heard& h : m_heard) {
        if (h.req == req) {
            out << h;
        }
    }
    return out;
}

QStringList ScriptedPhone::Names() const {
    QStringList out;
    for (const Heard& h : m_heard) {
        out << h.name;
    }
    return out;
}

QList<int> ScriptedPhone::LiveValues() const {
    QList<int> out;
    for (const Heard& h : Of(Req::Contrast)) {
        out << h.value;
    }
    return out;
}

void ScriptedPhone::ClearLog() {
    m_heard.clear();
    committed.clear();
    quitSeen = false;
}

// The header is the kind, the payload length and the XOR of the two, so kind 05 with two bytes
// starts 05 02 07. The length has a single byte, which limits a payload to 255 bytes.
QByteArray ScriptedPhone::Framed(std::uint8_t kind, const QByteArray& payload) {
    const auto n = static_cast<std::uint8_t>(payload.size());
    QByteArray out;
    out.append(static_cast<char>(kind));
    out.append(static_cast<char>(n));
    out.append(static_cast<char>(kind ^ n));
    return out + payload;
}

QByteArray ScriptedPhone::Checked(const QByteArray& payload) {
    // The zero byte holds the place of the check byte, so that the length counts it; it is then
    // replaced by the XOR of everything before it. Echo(0x50) thus gives 14 02 16 50 50.
    QByteArray out = Framed(0x14, payload + '\0');
    out.chop(1);
    out.append(static_cast<char>(Xor(out)));
    return out;
}

QByteArray ScriptedPhone::Echo(std::uint8_t op) {
    return Checked(QByteArray(1, static_cast<char>(op)));
}

QByteArray ScriptedPhone::Busy() {
    return Echo(0x50);
}

QByteArray ScriptedPhone::EndOfRead() {
    return Echo(0x32);
}

QByteArray ScriptedPhone::InfoReply() {
    return Hex("02 03 01 14 00 AA");
}

QByteArray ScriptedPhone::SpeedReply() {
    return Hex("01 0A 0B CC 31 31 35 32 30 30 0D D2 2B");
}

// With op 0x05, size 300 and attribute 1 the frame is 14 05 11 05 2C 01 01 29.
QByteArray ScriptedPhone::BlockInfoReply(std::uint8_t op, int size, std::uint8_t attr) {
    return Checked(QByteArray(1, static_cast<char>(op)) + WordOf(size) +
                   QByteArray(1, static_cast<char>(attr)));
}

QByteArray ScriptedPhone::ChunkReply(std::uint8_t op, const QByteArray& data) {
    return Checked(QByteArray(1, static_cast<char>(op)) + data);
}

const QByteArray& ScriptedPhone::Loader() {
    static const QByteArray loader =
        Hex("A5 5A A5 A5 E6 89 46 14 D1 90 FF 9A FE 9B E6 0C 09 00 E6 8A BF 04 D1 90 E6 0A F0 0E "
            "E6 8A AF 04 B5 4A B5 B5 E6 00 40 00 E7 F0 00 00 F7 F0 00 02 E7 F0 07 00 F7 F0 01 02 "
            "E6 03 03 00 E7 F0 00 00 F7 F0 00 F6 E7 F0 07 00 F7 F0 01 F6 E7 F0 80 00 F7 F0 02 F6 "
            "E7 F0 01 00 F7 F0 03 F6 E6 F0 80 00 74 F0 E0 EF B7 48 B7 B7");
    return loader;
}

void ScriptedPhone::Take(const QByteArray& bytes) {
    if (!m_on) {
        return;
    }
    m_pending += bytes;
    while (!m_pending.isEmpty()) {
        switch (m_stage) {
            case Stage::BootRom: {
                const std::uint8_t b = At(m_pending, 0);
                if (b != kProbe) {
                    // Anything but a probe starts the upload: its length byte.
                    m_uploadSize = b;
                    // The length byte stays in m_pending, which is why the upload stage waits for
                    // 1 + m_uploadSize bytes and cuts them off together.
                    m_stage = Stage::Upload;
                    continue;
                }
                m_pending.remove(0, 1);
                Hear(Named(Req::Probe, Hex("55"), QStringLiteral("probe")));
                continue;
            }
            case Stage::Upload: {
                const int size = 1 + m_uploadSize;
                if (m_pending.size() < size) {
                    return;
                }
                Heard h =
                    Named(Req::Upload, m_pending.left(size), QStringLiteral("upload %1").arg(size));
                m_pending.remove(0, size);
                // 0x68 is 104, the length of the loader, so only a complete match of all 105 bytes
                // counts. The result decides later whether the check byte is answered.
                loaderTaken = h.bytes == Hex("68") + Loader();
                // The stage moves on before Hear, so that a stage set by an onHeard hook is not
                // overwritten afterwards.
                m_stage = Stage::CheckByte;
                Hear(h);
                continue;
            }
            case Stage::CheckByte: {
                Heard h = Named(Req::CheckByte, m_pending.left(1),
                                QStringLiteral("check %1").arg(HexText(m_pending.left(1))));
                m_pending.remove(0, 1);
                // Any byte moves the phone on to the loader stage; UsualAnswer decides whether it
                // also gets a reply.
                m_stage = Stage::Loader;
                Hear(h);
                continue;
            }
            case Stage::Loader: {
                // The header's own check needs three bytes; until they are there, nothing can be
                // judged and the bytes wait.
                if (m_pending.size() < 3) {
                    return;
                }
                if ((At(m_pending, 0) ^ At(m_pending, 1)) != At(m_pending, 2)) {
                    // Not a frame: the loader drops what it has.
                    Heard h = Named(Req::Unknown, m_pending,
                                    QStringLiteral("unknown %1").arg(HexText(m_pending)));
                    m_pending.clear();
                    Hear(h);
                    return;
                }
                // Header plus payload: 02 01 03 14 has length 1 and so takes 4 bytes.
                const int size = 3 + At(m_pending, 1);
                if (m_pending.size() < size) {
                    return;
                }
                // The frame is copied out and removed before Hear, because a hook may clear
                // m_pending, and bytes of a following frame must stay for the next round.
                const QByteArray frame = m_pending.left(size);
                m_pending.remove(0, size);
                Hear(ParseFrame(frame));
                continue;
            }
        }
    }
}

Heard ScriptedPhone::ParseFrame(const QByteArray& f) const {
    // The request starts as unknown and stays so unless a form below matches completely, length
    // included. Take has already made sure of the header and of the full payload.
    Heard h = Named(Req::Unknown, f, QStringLiteral("unknown %1").arg(HexText(f)));
    if (f == Hex("02 01 03 14")) {
        h.req = Req::Info;
        h.name = QStringLiteral("info");
    } else if (f == Hex("01 0A 0B C0 31 31 35 32 30 30 0D D2 2B")) {
        h.req = Req::Speed;
        h.name = QStringLiteral("speed");
    } else if (f == Hex("0E 01 0F 04")) {
        h.req = Req::Quit;
        h.name = QStringLiteral("quit");
    } else if (f.size() == 5 && f.startsWith(Hex("05 02 07 10"))) {
        h.req = Req::Contrast;
        h.value = At(f, 4);
        h.name = QStringLiteral("contrast %1").arg(h.value);
    } else if (At(f, 0) == 0x14 && f.size() >= 7 &&
               Xor(f.left(f.size() - 1)) == At(f, f.size() - 1)) {
        // Seven bytes are the least that hold the header, the operation code, a block number and
        // the check byte, so these reads stay in range.
        const std::uint8_t op = At(f, 3);
        const int length = At(f, 1);
        // The word is taken as signed: FF FF is block -1.
        h.block = static_cast<std::int16_t>(Word(f, 4));
        if (!OpFitsBlock(op, h.block)) {
            return h;
        }
        // The low digit names the operation in both forms, so 0x05 and 0x15 share a case;
        // OpFitsBlock has already matched the form to the block number.
        switch (op & 0x0F) {
            case 0x05:
                // The length counts the operation code, the two bytes of the block number and the
                // check byte.
                if (length == 4) {
                    h.req = Req::BlockInfo;
                    h.name = QStringLiteral("block-info %1").arg(h.block);
                }
                break;
            case 0x04:
                // Two more words than a block-info request, offset and count, bring the length to
                // 8.
                if (length == 8) {
                    h.req = Req::BlockData;
                    h.offset = Word(f, 6);
                    h.count = Word(f, 8);
                    h.name = QStringLiteral("chunk %1 %2").arg(h.offset).arg(h.count);
                }
                break;
            case 0x01:
                if (length == 7) {
                    h.req = Req::WriteInfo;
                    h.value = Word(f, 6);
                    h.attr = At(f, 8);
                    h.name = QStringLiteral("write-info %1 %2").arg(h.block).arg(h.value);
                }
                break;
            case 0x02:
                // Six bytes go to the operation code, block, offset and check byte, and the rest
                // is data: a length of 36 carries 30 bytes.
                if (length >= 6) {
                    h.req = Req::WriteData;
                    h.offset = Word(f, 6);
                    h.data = f.mid(8, length - 6);
                    h.count = static_cast<int>(h.data.size());
                    h.name = QStringLiteral("write-data %1 %2").arg(h.offset).arg(h.count);
                }
                break;
            case 0x03:
                if (length == 4) {
                    h.req = Req::WriteOk;
                    h.name = QStringLiteral("write-ok %1").arg(h.block);
                }
                break;
            default:
                break;
        }
    }
    return h;
}

void ScriptedPhone::Hear(Heard heard) {
    heard.atMs = Now();
    heard.baud = Baud();
    Store(heard);
    Burst answer;
    // An empty burst in the queue counts as an answer too: the phone stays silent for that one
    // request.
    if (!m_queued[heard.req].empty()) {
        answer = m_queued[heard.req].front();
        m_queued[heard.req].pop_front();
    } else if (m_always.contains(heard.req)) {
        answer = m_always[heard.req];
    } else {
        answer = UsualAnswer(heard);
    }
    m_heard << heard;
    // The program reads the boot ROM's answers itself after a pause; the loader's answers
    // reach it by receive events, before any interval can pass.
    const bool awaited = heard.req != Req::Probe && heard.req != Req::Upload &&
                         heard.req != Req::CheckByte && heard.req != Req::Quit;
    // A new request discards whatever was still unsent from the answer before it.
    m_rest = answer;
    m_inFlight = false;
    // A late first part stays in m_rest until OnTimer sends it, after an interval has passed.
    if (!m_rest.isEmpty() && !m_rest.front().late) {
        Send(m_rest.takeFirst(), awaited);
    }
    if (m_peer) {
        // In real time the rest follows at once.
        while (!m_rest.isEmpty()) {
            Send(m_rest.takeFirst(), awaited);
        }
    }
    if (onHeard) {
        onHeard(heard);
    }
}

Burst ScriptedPhone::UsualAnswer(const Heard& h) {
    // Replies repeat the request's own operation code, so a high-form request gets a high-form
    // reply. Requests too short to have one, such as a probe, get 0, which their cases do not use.
    const auto op = h.bytes.size() > 3 ? At(h.bytes, 3) : std::uint8_t{0};
    switch (h.req) {
        case Req::Probe:
            return {Hex("A0")};
        case Req::CheckByte:
            // Silence follows a wrong loader as well as a wrong check byte.
            if (loaderTaken && h.bytes == QByteArray(1, static_cast<char>(kCheckByte))) {
                return {Hex("A5")};
            }
            return {};
        case Req::Info:
            return {InfoReply()};
        case Req::Speed:
            return {SpeedReply()};
        case Req::Contrast:
            return {Hex("05 01 04 10")};
        case Req::BlockInfo:
            if (!blocks.contains(h.block)) {
                return {EndOfRead()};
            }
            return {BlockInfoReply(op, static_cast<int>(blocks[h.block].data.size()),
                                   blocks[h.block].attr)};
        case Req::BlockData:
            if (!blocks.contains(h.block)) {
                return {EndOfRead()};
            }
            // mid() stops at the end of the data: 30 bytes asked for at offset 90 of a 100-byte
            // block return 10.
            return {ChunkReply(op, blocks[h.block].data.mid(h.offset, h.count))};
        case Req::WriteInfo:
        case Req::WriteData:
        case Req::WriteOk:
            return {Echo(op)};
        case Req::Upload:
        case Req::Quit:
        case Req::Unknown:
            break;
    }
    return {};
}

void ScriptedPhone::Store(const Heard& h) {
    switch (h.req) {
        case Req::WriteInfo:
            m_writingBlock = h.block;
            // The block starts at its announced size, filled with zeros, so chunks can arrive in
            // any order and gaps read as zero.
            m_writing = StoredBlock{QByteArray(h.value, '\0'), h.attr};
            break;
        case Req::WriteData:
            // In a block of 100 bytes, 10 bytes at offset 90 just fit.
            if (h.offset + h.count <= m_writing.data.size()) {
                m_writing.data.replace(h.offset, h.count, h.data);
            }
            break;
        case Req::WriteOk:
            // Recorded even when storesCommits is off, so a test can see what was written while
            // the phone keeps its old block.
            committed << m_writing;
            if (storesCommits) {
                blocks[m_writingBlock] = m_writing;
            }
            break;
        case Req::Quit:
            quitSeen = true;
            // The phone leaves its service mode; the next session starts at the boot ROM.
            m_stage = Stage::BootRom;
            break;
        default:
            break;
    }
}

void ScriptedPhone::Send(const Part& part, bool awaited) {
    if (m_peer) {
        m_peer->Write(part.bytes);
        return;
    }
    // Set before Deliver, because OnReceiveEvent releases the next part only while this is set.
    m_inFlight = true;
    // The bytes are on their way: no interval passes before the program has them.
    if (awaited && !m_clockHeld && m_timer->AutoFire()) {
        // Remembers that auto fire was turned off here, so OnReceiveEvent turns it back on only in
        // that case and a timer the test drives by hand stays manual.
        m_clockHeld = true;
        m_timer->SetAutoFire(false);
    }
    m_com->Deliver(part.bytes);
}

void ScriptedPhone::OnReceiveEvent() {
    if (m_clockHeld) {
        m_clockHeld = false;
        // If the timer is running, this also queues a fresh firing, so the wait can time out again
        // when nothing more arrives.
        m_timer->SetAutoFire(true);
    }
    // Bytes left in the buffer mean the program has not taken the whole part yet; the next part
    // waits for a later receive event.
    if (!m_inFlight || m_com->InBufferCount() != 0) {
        return;
    }
    // The program took what was sent into its reply.
    m_inFlight = false;
    if (!m_rest.isEmpty() && !m_rest.front().late) {
        Send(m_rest.takeFirst(), true);
    }
}

void ScriptedPhone::OnTimer() {
    // One late part goes out per firing. Send may turn auto fire off during that firing, and
    // ManualTimer::Fire then queues no further one until the bytes are received.
    if (!m_rest.isEmpty() && m_rest.front().late) {
        Send(m_rest.takeFirst(), true);
    }
}

qint64 ScriptedPhone::Now() const {
    // On the fake port, time is the sum of the intervals fired, so it is exact and repeatable; on
    // a pseudo-terminal it is real time since construction.
    return m_timer ? m_timer->ElapsedMs() : m_clock.elapsed();
}

int ScriptedPhone::Baud() const {
    if (m_peer) {
        return m_peer->SlaveBaud();
    }
    // The speed is the first field of the settings: "115200,n,8,1" gives 115200.
    return m_com->Settings().section(QLatin1Char(','), 0, 0).toInt();
}

}  // namespace velmora::test
