#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>

namespace velmora {

// An ordered run of 8-bit bytes that may hold 0x00 anywhere. QByteArray keeps its
// length apart from its contents, so zero bytes are ordinary bytes here.
using ByteString = QByteArray;

// The byte at position i, as the unsigned value the phone sent.
inline std::uint8_t ByteAt(const ByteString& s, qsizetype i) {
    return static_cast<std::uint8_t>(s.at(i));
}

// One byte as a string of its own.
inline ByteString OneByte(std::uint8_t b) {
    return ByteString(1, static_cast<char>(b));
}

// The bytes of an array in index order.
ByteString BytesToString(std::span<const std::uint8_t> bytes);

// 8-bit XOR of every byte; 0 for an empty string.
std::uint8_t XorSum(const ByteString& s);

// Bits 0-7 then bits 8-15 of v; higher bits are dropped.
ByteString WordBytes(std::int32_t v);

// Writes bytes as "14 04 10" for messages, traces and test failures.
QString HexBytes(const ByteString& s);

// Parses "14 04 10" (blanks optional) into bytes; used by tests and the phone's options.
ByteString BytesFromHex(const QString& hex);

}  // namespace velmora
