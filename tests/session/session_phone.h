#pragma once

#include <QMap>
#include <QStringList>
#include <functional>
#include <optional>
#include <ostream>

#include "link/bytes.h"
#include "support/fake_com.h"
#include "support/manual_timer.h"

// Readable failures: texts and lists of texts as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{' << list.join(QStringLiteral(" | ")).toStdString() << '}';
}

namespace velmora::test {

ByteString Hex(const char* hex);

// A phone behind the fake serial control that plays a whole service session: the boot
// ROM, the loader's framed requests and a store holding block 5007. Each answer is
// delivered as one batch right when the request is written. Tests change single answers
// through the public fields.
//
// The timer fires on its own as soon as the queued events are handled, which stands for a
// silent phone. An answer that completes its frame is in well before a real interval
// passes, so for that exchange the timer is held back: otherwise its firing would be
// handled in the same pass of events as the answer and mark the wait as timed out.
class SessionPhone {
public:
    SessionPhone(FakeCom& com, ManualTimer& timer);

    // Boot ROM: what the first probes bring, in order (empty: nothing), and what every
    // later probe brings.
    QList<ByteString> probeAnswers;
    ByteString bootAnswer = Hex("A0");
    // Sent after the check byte; empty: no confirmation.
    ByteString confirmation = Hex("A5");

    // Block 5007 as stored in the phone.
    ByteString block;
    std::uint8_t attr = 0x5A;

    // Called first for every framed request with the request and how many of its kind
    // came before it; an answer (empty: silence) replaces the phone's own.
    std::function<std::optional<ByteString>(const ByteString& request, int nth)> answer;

    // Called after every write, after the answer was delivered.
    std::function<void(const ByteString& request)> afterWrite;

    // The contrast values the live command brought, in order.
    QList<int> contrastValues;

    // The phone's own answers.
    static ByteString InfoReply();
    static ByteString SpeedReply();
    static ByteString BlockInfoReply(std::uint8_t op, int size, std::uint8_t attr);
    static ByteString ChunkReply(std::uint8_t op, const ByteString& data);
    static ByteString EndOfRead();

private:
    ByteString Answer(const ByteString& request);

    FakeCom& m_com;
    ManualTimer& m_timer;
    int m_probes = 0;
    QMap<QString, int> m_seen;
};

// What the program did on the port, one line per operation, with writes named for what
// they are: "open COM1 57600,n,8,1", "probe", "upload 105", "check FE", "info", "speed",
// "block-info 5007", "chunk 0 30", "contrast 32", "quit", "close".
QStringList Trace(const FakeCom& com);
QString Describe(const ByteString& write);

}  // namespace velmora::test
