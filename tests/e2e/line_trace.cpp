/*
 * Turns the text trace of the virtual phone into data a test can compare. ReadLineTrace() parses
 * the file into bytes by direction, each with its line speed and time, and DecodeSentStream() cuts
 * the bytes sent to the phone into probes, upload, check byte and frames. Neither keeps state
 * between calls, so a growing trace is read and decoded from its start each time. Data that merely
 * stops early is no error; data of the wrong form is reported, in error or in SentStream::problem.
 */
#include "line_trace.h"

#include <QFile>

namespace velmora::e2e {

namespace {

// Trace lines: "<ns> <direction> <baud> <hex bytes>" for bytes, "<ns> req <name> ..." for a
// request the phone understood, "<ns> note <text>" for anything else. The direction is the
// phone's: it receives what Velmora sends.
constexpr char kFromVelmora[] = "rx";
constexpr char kToVelmora[] = "tx";
constexpr char kRequest[] = "req";
constexpr char kNote[] = "note";

// The boot exchange: the probe, the loader's length byte, the check byte after the image.
constexpr quint8 kProbe = 0x55;
constexpr quint8 kCheckByte = 0xFE;
constexpr int kHeaderSize = 3;  // kind, length, kind XOR length

QString HexByte(quint8 value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QString Hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QByteArray FromHex(const char* hex) {
    return QByteArray::fromHex(QByteArray(hex));
}

std::optional<LineTrace> ReadLineTrace(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error =
            QStringLiteral("cannot read the phone's trace %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // With no line end in the text yet, lastIndexOf() gives -1 and the text is cut to length 0, so
    // the result is an empty trace, not a failure.
    QByteArray text = file.readAll();
    // A line still being written is read the next time round.
    text.truncate(text.lastIndexOf('\n') + 1);

    LineTrace trace;
    int lineNumber = 0;
    for (const QByteArray& rawLine : text.split('\n')) {
        // Counted before blank and comment lines are skipped, so the number in an error message
        // matches the file.
        ++lineNumber;
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool nsOk = false;
        // value() gives an empty string for a missing field, so a short line fails the checks
        // below instead of reading past the list.
        const qint64 ns = fields.value(0).toLongLong(&nsOk);
        const QString kind = fields.value(1);
        // Requests and notes are taken out before the baud is parsed, as text follows their kind,
        // not a line speed.
        if (nsOk && kind == QLatin1String(kRequest)) {
            trace.requests.push_back(fields.mid(2).join(QLatin1Char(' ')));
            continue;
        }
        if (nsOk && kind == QLatin1String(kNote)) {
            trace.notes.push_back(fields.mid(2).join(QLatin1Char(' ')));
            continue;
        }
        bool baudOk = false;
        const int baud = fields.value(2).toInt(&baudOk);
        std::vector<LineByte>* bytes = kind == QLatin1String(kFromVelmora) ? &trace.toPhone
                                       : kind == QLatin1String(kToVelmora) ? &trace.fromPhone
                                                                           : nullptr;
        if (!nsOk || !baudOk || bytes == nullptr) {
            *error =
                QStringLiteral("%1:%2 is not a trace line: %3").arg(path).arg(lineNumber).arg(line);
            return std::nullopt;
        }
        for (const QString& field : fields.mid(3)) {
            bool byteOk = false;
            const uint value = field.toUInt(&byteOk, 16);
            // toUInt() accepts more than two digits: 1FF parses as 511 and is refused here.
            if (!byteOk || value > 0xFF) {
                *error = QStringLiteral("%1:%2 holds a byte that is not hex: %3")
                             .arg(path)
                             .arg(lineNumber)
                             .arg(line);
                return std::nullopt;
            }
            bytes->push_back(LineByte{static_cast<quint8>(value), baud, ns});
        }
    }
    return trace;
}

SentStream DecodeSentStream(const std::vector<LineByte>& toPhone) {
    SentStream stream;
    const std::size_t size = toPhone.size();
    std::size_t i = 0;
    while (i < size && toPhone[i].value == kProbe) {
        ++stream.probes;
        stream.probeBauds.push_back(toPhone[i].baud);
        ++i;
    }
    if (i == size) {
        return stream;
    }
    // The upload: its length byte, then as many bytes of the image as that byte says.
    const std::size_t uploadSize = 1 + toPhone[i].value;
    stream.uploadBaud = toPhone[i].baud;
    // uploadSize includes the length byte itself: with 0x10 there, 17 bytes are taken.
    for (; i < size && stream.upload.size() < static_cast<qsizetype>(uploadSize); ++i) {
        stream.upload.append(static_cast<char>(toPhone[i].value));
        // The byte is already appended, so size() - 1 is its index in the upload, where the length
        // byte is 0.
        if (toPhone[i].baud != stream.uploadBaud) {
            stream.problem = QStringLiteral("the upload changed line speed at its byte %1")
                                 .arg(stream.upload.size() - 1);
            return stream;
        }
    }
    // The upload is still incomplete or the check byte has not come yet; problem stays empty.
    if (i == size) {
        return stream;
    }
    if (toPhone[i].value != kCheckByte) {
        stream.problem = QStringLiteral("byte %1 after the upload is %2, not the check byte FE")
                             .arg(i)
                             .arg(HexByte(toPhone[i].value));
        return stream;
    }
    stream.checkByteSent = true;
    stream.checkByteBaud = toPhone[i].baud;
    ++i;

    // One or two bytes left over are a header still arriving and are left out without a problem.
    while (i + kHeaderSize <= size) {
        const quint8 kind = toPhone[i].value;
        const quint8 length = toPhone[i + 1].value;
        const quint8 check = toPhone[i + 2].value;
        // For 0E 01 0F 04 the check is 0E XOR 01 = 0F, and the length 1 puts end four bytes after
        // i.
        if (check != (kind ^ length)) {
            stream.problem = QStringLiteral("byte %1 starts %2 %3 %4, not a frame header")
                                 .arg(i)
                                 .arg(HexByte(kind), HexByte(length), HexByte(check));
            return stream;
        }
        const std::size_t end = i + kHeaderSize + length;
        if (end > size) {
            break;  // the rest of the frame is still on its way
        }
        SentFrame frame;
        frame.baud = toPhone[i].baud;
        for (std::size_t k = i; k < end; ++k) {
            frame.bytes.append(static_cast<char>(toPhone[k].value));
            // A frame of mixed speeds is not added, but the frames before it stay in the stream.
            if (toPhone[k].baud != frame.baud) {
                stream.problem = QStringLiteral("the frame at byte %1 changed line speed").arg(i);
                return stream;
            }
        }
        frame.lastNs = toPhone[end - 1].ns;
        stream.frames.push_back(frame);
        // Even with a length of 0, end is i + 3, so the loop moves on.
        i = end;
    }
    return stream;
}

}  // namespace velmora::e2e
