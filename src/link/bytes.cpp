/*
 * Converts between raw byte strings, a one-byte XOR sum, little-endian words and readable hex
 * text; each function works on its arguments alone.
 */
#include "link/bytes.h"

#include <QString>

namespace velmora {

ByteString BytesToString(std::span<const std::uint8_t> bytes) {
    return ByteString(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

std::uint8_t XorSum(const ByteString& s) {
    std::uint8_t sum = 0;
    for (char c : s) {
        sum ^= static_cast<std::uint8_t>(c);
    }
    return sum;
}

ByteString WordBytes(std::int32_t v) {
    ByteString out;
    // Low byte first: 5007 (0x138F) gives 8F 13.
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
    return out;
}

QString HexBytes(const ByteString& s) {
    return QString::fromLatin1(s.toHex(' ').toUpper());
}

ByteString BytesFromHex(const QString& hex) {
    QString compact = hex;
    compact.remove(QLatin1Char(' '));
    // fromHex skips characters that are not hex digits, so a mistyped text yields other bytes, not
    // an error.
    return QByteArray::fromHex(compact.toLatin1());
}

}  // namespace velmora
