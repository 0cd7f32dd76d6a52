#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "support/phone_trace.h"

namespace velmora::test {

// A request as the program put it on the line after the boot exchange: one frame, the speed its
// bytes went out at, and when its last byte passed.
struct SentFrame {
    QByteArray bytes;
    int baud = 0;
    qint64 lastNs = 0;
};

// What the program sent, taken apart: the boot exchange (probes, the upload, the check byte)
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

// The bytes the phone's trace shows coming from the program, taken apart. A frame whose bytes
// are still on their way is left out.
SentStream DecodeSentStream(const PhoneTrace& trace);

}  // namespace velmora::test
