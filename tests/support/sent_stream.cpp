#include "sent_stream.h"

namespace velmora::test {

namespace {

// The boot exchange: the probe, the loader's length byte, the check byte after the image.
constexpr quint8 kProbe = 0x55;
constexpr quint8 kCheckByte = 0xFE;
constexpr int kHeaderSize = 3;  // kind, length, kind XOR length

// One byte from the program, with the line speed in force when it passed and when it did.
struct LineByte {
    quint8 value = 0;
    int baud = 0;
    qint64 ns = 0;
};

std::vector<LineByte> BytesFromProgram(const PhoneTrace& trace) {
    std::vector<LineByte> bytes;
    for (const TraceEvent& event : trace) {
        if (event.kind == TraceKind::FromProgram) {
            for (const char byte : event.bytes) {
                bytes.push_back(LineByte{static_cast<quint8>(byte), event.baud, event.ns});
            }
        }
    }
    return bytes;
}

QString HexByte(quint8 value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

SentStream DecodeSentStream(const PhoneTrace& trace) {
    const std::vector<LineByte> toPhone = BytesFromProgram(trace);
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
    for (; i < size && stream.upload.size() < static_cast<qsizetype>(uploadSize); ++i) {
        stream.upload.append(static_cast<char>(toPhone[i].value));
        if (toPhone[i].baud != stream.uploadBaud) {
            stream.problem = QStringLiteral("the upload changed line speed at its byte %1")
                                 .arg(stream.upload.size() - 1);
            return stream;
        }
    }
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

    while (i + kHeaderSize <= size) {
        const quint8 kind = toPhone[i].value;
        const quint8 length = toPhone[i + 1].value;
        const quint8 check = toPhone[i + 2].value;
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
            if (toPhone[k].baud != frame.baud) {
                stream.problem = QStringLiteral("the frame at byte %1 changed line speed").arg(i);
                return stream;
            }
        }
        frame.lastNs = toPhone[end - 1].ns;
        stream.frames.push_back(frame);
        i = end;
    }
    return stream;
}

}  // namespace velmora::test
