/*
 * Turns the text of a trace into events and picks answers out of them. ReadPhoneTrace cuts the
 * file down to complete lines and passes each to ParseLine, which splits off the time and the kind
 * and leaves the speed and hex bytes to ParseBytes. One malformed line rejects the whole trace, so
 * a caller gets either every complete line or an error. The functions after it only filter the
 * events, in the order of the file.
 */
#include "phone_trace.h"

#include <time.h>

#include <QFile>

namespace velmora::test {

namespace {

// "<ns> rx <baud> <hex bytes>", "<ns> tx <baud> <hex bytes>", "<ns> req <Name> [key=value ...]",
// "<ns> note <text>". The directions are the phone's: it receives what the program sends.
constexpr char kFromProgram[] = "rx";
constexpr char kToProgram[] = "tx";
constexpr char kRequest[] = "req";
constexpr char kNote[] = "note";

constexpr char kFieldSeparator = ' ';
constexpr int kHexBase = 16;
constexpr qsizetype kDigitsPerByte = 2;

// The length is tested first, which keeps both index accesses in range. A lone digit such as "5"
// is refused here, although toUInt would convert it.
bool IsHexByte(QStringView field) {
    const auto isHexDigit = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    };
    return field.size() == kDigitsPerByte && isHexDigit(field[0]) && isHexDigit(field[1]);
}

std::optional<TraceKind> KindNamed(QStringView word) {
    if (word == QLatin1String(kFromProgram)) {
        return TraceKind::FromProgram;
    }
    if (word == QLatin1String(kToProgram)) {
        return TraceKind::ToProgram;
    }
    if (word == QLatin1String(kRequest)) {
        return TraceKind::Request;
    }
    if (word == QLatin1String(kNote)) {
        return TraceKind::Note;
    }
    return std::nullopt;
}

// "57600 02 01 03 14": the speed, then the bytes two hex digits each.
bool ParseBytes(QStringView rest, TraceEvent& event) {
    const QList<QStringView> fields = rest.split(kFieldSeparator, Qt::SkipEmptyParts);
    bool baudOk = false;
    // value(0) yields an empty view when there are no fields, so a missing speed fails the
    // conversion instead of indexing out of range.
    event.baud = fields.value(0).toInt(&baudOk);
    if (!baudOk) {
        return false;
    }
    for (qsizetype i = 1; i < fields.size(); ++i) {
        if (!IsHexByte(fields[i])) {
            return false;
        }
        event.bytes.append(static_cast<char>(fields[i].toUInt(nullptr, kHexBase)));
    }
    // A speed with no bytes after it is accepted and leaves the event's bytes empty; LastBytesNs
    // passes over such events.
    return true;
}

// One line without its line end; nothing when it is not in the trace's form.
std::optional<TraceEvent> ParseLine(QStringView line) {
    // In "120 rx 9600 41" the first space is at 3 and the second at 6, so the time is "120", the
    // kind is the two characters from 4, and the rest is "9600 41".
    const qsizetype afterNs = line.indexOf(kFieldSeparator);
    if (afterNs < 0) {
        return std::nullopt;
    }
    const qsizetype afterKind = line.indexOf(kFieldSeparator, afterNs + 1);
    TraceEvent event;
    bool nsOk = false;
    event.ns = line.left(afterNs).toLongLong(&nsOk);
    // Without a second space the kind runs to the end of the line and the rest is empty: "5 note"
    // is a note without text, while "5 rx" and "5 req" are refused further down.
    const QStringView kindWord =
        afterKind < 0 ? line.mid(afterNs + 1) : line.mid(afterNs + 1, afterKind - afterNs - 1);
    const QStringView rest = afterKind < 0 ? QStringView() : line.mid(afterKind + 1);
    const std::optional<TraceKind> kind = KindNamed(kindWord);
    if (!nsOk || !kind) {
        return std::nullopt;
    }
    event.kind = *kind;
    switch (event.kind) {
        case TraceKind::FromProgram:
        case TraceKind::ToProgram:
            if (!ParseBytes(rest, event)) {
                return std::nullopt;
            }
            break;
        case TraceKind::Request: {
            // Only the first space divides name from details, so "Name a=1 b=2" keeps "a=1 b=2" as
            // one text. A second space right after the kind leaves the name empty, and the line is
            // refused.
            const qsizetype afterName = rest.indexOf(kFieldSeparator);
            event.name = (afterName < 0 ? rest : rest.left(afterName)).toString();
            event.details = afterName < 0 ? QString() : rest.mid(afterName + 1).toString();
            if (event.name.isEmpty()) {
                return std::nullopt;
            }
            break;
        }
        case TraceKind::Note:
            event.details = rest.toString();
            break;
    }
    return event;
}

constexpr qint64 kNsPerSecond = 1'000'000'000;

}  // namespace

qint64 MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The seconds are widened before the multiplication, so the product is computed in 64 bits: 2
    // s and 5 ns give 2000000005.
    return static_cast<qint64>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

std::optional<PhoneTrace> ReadPhoneTrace(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral(
                    "cannot read the phone's trace %1: %2; check that the phone was "
                    "started with --trace %1")
                    .arg(path, file.errorString());
        return std::nullopt;
    }
    QByteArray text = file.readAll();
    // Each line goes in with one write, so a line without its end is still being written
    // and is read the next time round.
    text.truncate(text.lastIndexOf('\n') + 1);

    // When the file holds no line end yet, lastIndexOf gives -1 and the text is cut to nothing;
    // the result is then an empty trace, not an error.
    PhoneTrace trace;
    int lineNumber = 0;
    for (const QByteArray& raw : text.split('\n')) {
        // Counted before empty lines are skipped, so the number in the error message matches the
        // line in the file.
        ++lineNumber;
        if (raw.isEmpty()) {
            continue;
        }
        const QString line = QString::fromUtf8(raw);
        const std::optional<TraceEvent> event = ParseLine(line);
        if (!event) {
            error = QStringLiteral(
                        "%1:%2 is not a line of the phone's trace: \"%3\"; give the "
                        "trace the phone wrote with --trace")
                        .arg(path)
                        .arg(lineNumber)
                        .arg(line);
            return std::nullopt;
        }
        trace.push_back(*event);
    }
    return trace;
}

QByteArray BytesOnLine(const PhoneTrace& trace, TraceKind direction, std::optional<int> baud) {
    QByteArray all;
    for (const TraceEvent& event : trace) {
        if (event.kind == direction && (!baud || event.baud == *baud)) {
            all += event.bytes;
        }
    }
    return all;
}

std::optional<qint64> LastBytesNs(const PhoneTrace& trace, TraceKind direction) {
    // Walks backwards and stops at the first match, so "last" means last in the file; the times
    // are not compared.
    for (auto event = trace.rbegin(); event != trace.rend(); ++event) {
        if (event->kind == direction && !event->bytes.isEmpty()) {
            return event->ns;
        }
    }
    return std::nullopt;
}

QStringList Requests(const PhoneTrace& trace) {
    QStringList requests;
    for (const TraceEvent& event : trace) {
        if (event.kind == TraceKind::Request) {
            // A request without details is listed by its bare name, with no trailing space for a
            // test to trip over.
            requests << (event.details.isEmpty()
                             ? event.name
                             : event.name + QLatin1Char(kFieldSeparator) + event.details);
        }
    }
    return requests;
}

QStringList Notes(const PhoneTrace& trace) {
    QStringList notes;
    for (const TraceEvent& event : trace) {
        if (event.kind == TraceKind::Note) {
            notes << event.details;
        }
    }
    return notes;
}

}  // namespace velmora::test
