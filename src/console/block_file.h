#pragma once

#include <QDateTime>
#include <QString>

#include "link/output_file.h"
#include "session/block.h"

namespace velmora {

// A parameter block saved before a write (--save) and written back by restore. The file is
// one JSON object:
//
//   {
//     "format": "velmora-block",                 what the file is
//     "version": 1,                              of this layout
//     "block": 5007,                             the block number
//     "attr": "00",                              its attribute byte, in hexadecimal
//     "size": 45,                                its length in bytes
//     "data": "20 01 02 ... 2C",                 its bytes, in hexadecimal
//     "info": "02 05 07 14 56 4D 01 AA",         the phone's info reply, which tells the phone
//     "port": "/dev/ttyUSB0",                    where it was read
//     "saved": "2026-11-01T09:30:00.000Z"        when (UTC)
//   }
//
// Hexadecimal bytes are pairs of digits, separated by blanks or not. Other members are
// ignored, so later versions may add some. A contrast block whose first byte (the contrast)
// is above the phone's 63 is refused.
struct SavedBlock {
    BlockRecord block;
    ByteString infoReply;
    QString port;
    QDateTime savedAt;  // UTC

    bool operator==(const SavedBlock&) const = default;
};

// The file's text.
QByteArray BlockFileText(const SavedBlock& saved);

// The block in a file's text, or what is wrong with it (error not empty).
struct BlockFileRead {
    SavedBlock saved;
    QString error;
};
BlockFileRead ParseBlockFile(const QByteArray& text);

// Writes the file whole or not at all: a temporary file beside it, synced to the disk and
// read back, then a rename (a link is followed, so the file it points to gets the block).
// When that fails, the file there before is left as it was. Empty on success, else what
// went wrong and what to do.
QString SaveBlockFile(const QString& path, const SavedBlock& saved,
                      FileCalls& calls = FileCalls::System());

// Reads and checks a file; the errors name the file. Anything but a regular file (a FIFO, a
// device) is refused without being opened, so the read never waits.
BlockFileRead LoadBlockFile(const QString& path);

// Whether a --save FILE can be written, asked before the port is opened so that a bench
// does not boot a phone only to find the folder missing: not a folder, device or the port,
// in a folder that exists and can be written to. Empty when it can.
QString CheckSaveTarget(const QString& path, const QString& port = {});

// Whether a saved block may be written to the phone whose block was just read: same
// number, same size, same attribute. Empty when it may, else why not (nothing is written).
QString CheckAgainstPhone(const QString& path, const SavedBlock& saved, const BlockRecord& phone);

// Why a saved block is refused when the phone holds no block of its number.
QString MissingOnPhone(const QString& path, const SavedBlock& saved);

}  // namespace velmora
