#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace velmora::e2e {

// One byte on the line as the virtual phone's trace recorded it.
struct LineByte {
    quint8 value = 0;
    int baud = 0;   // the line speed in force when it passed
    qint64 ns = 0;  // CLOCK_MONOTONIC
};

// The phone's trace file, split by direction.
struct LineTrace {
    std::vector<LineByte> toPhone;    // what Velmora sent
    std::vector<LineByte> fromPhone;  // what the phone answered
    std::vector<QString> requests;    // the requests the phone says it understood
    std::vector<QString> notes;       // what else the phone remarked on: garbage, refusals
};

// Reads the trace as it stands (the phone may still be writing it: a last line without its
// line end is left for the next read). Nothing, with the reason in error, when a line is
// not in the trace's form.
std::optional<LineTrace> ReadLineTrace(const QString& path, QString* error);

// A request as Velmora put it on the line after the boot exchange: one frame, the speed its
// bytes went out at, and when its last byte passed.
struct SentFrame {
    QByteArray bytes;
    int baud = 0;
    qint64 lastNs = 0;
};

// What Velmora sent, taken apart: the boot exchange (probes, the upload, the check byte)
// and then the framed requests, split by their own Length bytes.
struct SentStream {
    int probes = 0;
    std::vector<int> probeBauds;
    QByteArray upload;  // the length byte and the image, as far as they have come
    int uploadBaud = 0;
    bool checkByteSent = false;
    int checkByteBaud = 0;
    std::vector<SentFrame> frames;
    QString problem;  // bytes that fit neither the boot exchange nor a frame
};

SentStream DecodeSentStream(const std::vector<LineByte>& toPhone);

// "0E 01 0F 04"
QString Hex(const QByteArray& bytes);
QByteArray FromHex(const char* hex);

}  // namespace velmora::e2e
