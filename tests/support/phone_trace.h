#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The virtual phone's trace, read back: one event a line, as the phone wrote it with
// --trace. Tests and benchmarks judge the program from it, so it depends on Qt Core alone.

namespace velmora::test {

enum class TraceKind {
    FromProgram,  // "rx": bytes the phone received
    ToProgram,    // "tx": bytes the phone sent
    Request,      // "req": a request the phone understood
    Note,         // "note": anything else the phone remarked on
};

struct TraceEvent {
    qint64 ns = 0;  // CLOCK_MONOTONIC, as MonotonicNs()
    TraceKind kind = TraceKind::Note;
    int baud = 0;      // bytes: the line speed they went at
    QByteArray bytes;  // bytes
    QString name;      // a request: its name, "SetContrastQuery"
    QString details;   // a request: "key=value ...", or empty; a note: its text

    bool IsBytes() const { return kind == TraceKind::FromProgram || kind == TraceKind::ToProgram; }
};

using PhoneTrace = std::vector<TraceEvent>;

// The clock of the trace, now: CLOCK_MONOTONIC in nanoseconds. A test or a benchmark that
// notes its own times on it can set them beside the phone's.
qint64 MonotonicNs();

// Reads the trace as it stands. The phone may still be writing it: a last line without its
// line end is left for the next read. Nothing, with the reason in error, when the file
// cannot be read or a line is not in the trace's form.
std::optional<PhoneTrace> ReadPhoneTrace(const QString& path, QString& error);

// Every byte that went one way (FromProgram or ToProgram), in order; at one line speed only
// when baud is given.
QByteArray BytesOnLine(const PhoneTrace& trace, TraceKind direction,
                       std::optional<int> baud = std::nullopt);

// When the last bytes that went one way passed; nothing when none did.
std::optional<qint64> LastBytesNs(const PhoneTrace& trace, TraceKind direction);

// The requests the phone understood, as "Name key=value ...".
QStringList Requests(const PhoneTrace& trace);

// The phone's notes, in order.
QStringList Notes(const PhoneTrace& trace);

}  // namespace velmora::test
