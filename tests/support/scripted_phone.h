#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>

#include "support/hex.h"

namespace velmora::test {

class FakeCom;
class ManualTimer;
class PtyPeer;

// What the phone took a request for. It tells them apart by their bytes alone, as the
// phone's boot ROM and loader do.
enum class Req {
    Probe,      // 55, to the boot ROM
    Upload,     // the length byte and the loader
    CheckByte,  // the byte after the loader
    Info,       // 02 01 03 14
    Speed,      // 01 0A 0B C0 "115200" 0D D2 2B
    Quit,       // 0E 01 0F 04
    Contrast,   // 05 02 07 10 value
    BlockInfo,  // 14 04 10 op(05/15) number trailer
    BlockData,  // 14 08 1C op(04/14) number offset count trailer
    WriteInfo,  // 14 07 13 op(01/11) number size attribute trailer
    WriteData,  // 14 n+6 .. op(02/12) number offset bytes trailer
    WriteOk,    // 14 04 10 op(03/13) number trailer
    Unknown,    // anything else, a frame with a wrong check byte or trailer included
};

// One request as the phone heard it.
struct Heard {
    Req req = Req::Unknown;
    QByteArray bytes;
    // "probe", "upload 105", "check FE", "info", "speed", "quit", "contrast 32",
    // "block-info 5007", "chunk 0 30", "write-info 5007 45", "write-data 0 20",
    // "write-ok 5007"; "unknown" with the bytes for the rest.
    QString name;
    qint64 atMs = 0;  // the time on the line's clock when it came
    std::int16_t block = 0;
    int offset = 0;
    int count = 0;    // bytes asked for (a read) or sent (a write)
    int value = 0;    // the live contrast value; the size of a write
    QByteArray data;  // the bytes of a write chunk
    std::uint8_t attr = 0;
    int baud = 0;  // the line speed the program had set when it came
};

// One stretch of an answer. The first goes out as soon as the request has come; each
// further one once the program has taken the one before into its reply (a phone that says
// "still writing" and then answers), or, marked late, once the wait's interval has passed
// (an answer that was still coming in when the timer fired).
struct Part {
    Part(QByteArray b) : bytes(std::move(b)) {}  // NOLINT: a part is its bytes
    QByteArray bytes;
    bool late = false;
};
inline Part Late(const QByteArray& bytes) {
    Part p(bytes);
    p.late = true;
    return p;
}
// No parts: silence.
using Burst = QList<Part>;

struct StoredBlock {
    QByteArray data;
    std::uint8_t attr = 0;
    bool operator==(const StoredBlock&) const = default;
};

// The phone on the far end of the line, for every session test: the boot ROM, the loader
// it checks byte for byte, and the loader's framed requests on a store of parameter blocks
// (block 5007 unless told otherwise). It recognises requests and builds its answers from
// the bytes of the phone's protocol and helpers of its own, never from the program's code.
//
// In-process it sits behind the fake serial control and reads the time from the
// hand-driven timer: an answer it sends reaches the program before any interval passes, as
// a real phone's does, so an answered exchange takes no time on that clock and a silent one
// takes its wait. Over a pseudo-terminal it plays the same phone in real time. Construct it
// after the Link, so that it sees each receive event after the Link has handled it.
class ScriptedPhone : public QObject {
    Q_OBJECT

public:
    ScriptedPhone(FakeCom& com, ManualTimer& timer);
    explicit ScriptedPhone(PtyPeer& peer);

    // The next answers to requests of this kind, one for each; once they are used up the
    // phone answers as usual again.
    void Queue(Req req, std::initializer_list<Burst> answers);
    void Queue(Req req, int times, const Burst& answer);
    // Every request of this kind from now on gets this answer.
    void Always(Req req, const Burst& answer);
    // Back to the phone's own answers.
    void AnswerAsUsual();
    // The user switches the phone off and on: its boot ROM listens again.
    void SwitchOn();
    // The user switches the phone off: it hears nothing more (no request is logged,
    // answered or stored) until SwitchOn.
    void SwitchOff();
    bool IsOn() const { return m_on; }
    // The user switches the phone off once it has heard the chunk of a write at offset:
    // what comes after it goes unheard.
    void SwitchOffAfterChunk(int offset);
    // The flash stores a commit's block as data, whatever the commit carried.
    void StoreAtEachCommit(const QByteArray& data);
    // The phone runs its loader already, as after a confirmed upload.
    void InServiceMode();

    // Called with every request after the phone has answered it: the test acts from here
    // "during the wait that follows".
    std::function<void(const Heard&)> onHeard;

    // False: a commit is heard but its block is not stored (a flash that fails), as far as
    // later reads can tell; committed still records what the commit carried.
    bool storesCommits = true;

    // The store. Block 5007 holds the contrast in its first byte.
    QMap<std::int16_t, StoredBlock> blocks;
    StoredBlock& ContrastBlock() { return blocks[5007]; }

    // Everything heard, in order; the same restricted to one kind; their names.
    const QList<Heard>& Log() const { return m_heard; }
    QList<Heard> Of(Req req) const;
    QStringList Names() const;
    // The values of the live commands, in order.
    QList<int> LiveValues() const;
    // Each block as a commit stored it, in order.
    QList<StoredBlock> committed;
    // The loader came byte for byte as the phone knows it, and a quit request came.
    bool loaderTaken = false;
    bool quitSeen = false;
    // Forgets what was heard (the store stays).
    void ClearLog();

    // The phone's usual answers, and the frames of its protocol built with its own XOR.
    static QByteArray Framed(std::uint8_t kind, const QByteArray& payload);
    static QByteArray Checked(const QByteArray& payload);  // kind 14 with its trailer
    static QByteArray Echo(std::uint8_t op);               // 14 02 16 op op
    static QByteArray Busy();                              // "still writing": echo of 50
    static QByteArray EndOfRead();                         // "nothing more": echo of 32
    static QByteArray InfoReply();                         // 02 03 01 14 00 AA
    static QByteArray SpeedReply();                        // 01 0A 0B CC "115200" 0D D2 2B
    static QByteArray BlockInfoReply(std::uint8_t op, int size, std::uint8_t attr);
    static QByteArray ChunkReply(std::uint8_t op, const QByteArray& data);
    // The loader as the phone knows it.
    static const QByteArray& Loader();

private:
    enum class Stage { BootRom, Upload, CheckByte, Loader };

    void Take(const QByteArray& bytes);
    void Hear(Heard heard);
    Heard ParseFrame(const QByteArray& frame) const;
    Burst UsualAnswer(const Heard& heard);
    void Store(const Heard& heard);
    void Send(const Part& part, bool awaited);
    void OnReceiveEvent();
    void OnTimer();
    qint64 Now() const;
    int Baud() const;

    FakeCom* m_com = nullptr;
    ManualTimer* m_timer = nullptr;
    PtyPeer* m_peer = nullptr;
    QElapsedTimer m_clock;

    Stage m_stage = Stage::BootRom;
    bool m_on = true;
    QByteArray m_pending;
    int m_uploadSize = 0;
    QMap<Req, std::deque<Burst>> m_queued;
    QMap<Req, Burst> m_always;
    QList<Heard> m_heard;
    StoredBlock m_writing;
    std::int16_t m_writingBlock = 0;

    // The rest of the answer being sent, and whether its first stretch is still on its way.
    Burst m_rest;
    bool m_inFlight = false;
    bool m_clockHeld = false;
};

}  // namespace velmora::test
