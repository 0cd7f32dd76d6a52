#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace velmora::e2e {

// One parameter block as the virtual phone keeps it in its store file, a line of the form
// "block 5007 attr 03 data 20 43 46 ...": the number in decimal, the rest hexadecimal.
struct PhoneBlock {
    QByteArray data;
    quint8 attr = 0;
};

// A block to start the phone from: contrast first, then bytes that differ from one another
// (40 plus three times their place), so that a byte moved or lost in a write shows.
QByteArray BlockWithContrast(quint8 contrast, int size);

// Writes a store that holds this one block, for the phone to start from.
bool WritePhoneStore(const QString& path, int number, const QByteArray& data, quint8 attr);

// The block as the phone saved it; nothing, with the reason in error, when the file cannot
// be read or holds no such block.
std::optional<PhoneBlock> ReadPhoneStore(const QString& path, int number, QString* error);

}  // namespace velmora::e2e
