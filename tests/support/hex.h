#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cctype>
#include <ostream>

// Bytes written as the phone's manual writes them: Hex("14 04 10"). Tests write what they
// expect on the line with it, so it is kept apart from the program's own byte helpers.

namespace velmora::test {

inline int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Pairs of hex digits, with blanks between bytes or none. A text that is not such pairs
// fails the test that wrote it.
inline QByteArray Hex(const char* text) {
    QByteArray out;
    for (const char* p = text; *p != '\0';) {
        if (std::isspace(static_cast<unsigned char>(*p))) {
            ++p;
            continue;
        }
        const int high = HexDigit(p[0]);
        const int low = p[1] == '\0' ? -1 : HexDigit(p[1]);
        if (high < 0 || low < 0) {
            ADD_FAILURE() << "not a byte in hex: \"" << text << '"';
            return out;
        }
        out.append(static_cast<char>(high * 16 + low));
        p += 2;
    }
    return out;
}

// "14 04 10": bytes as text, for messages and for comparing lists of frames.
inline QString HexText(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

}  // namespace velmora::test

// Failures show bytes and texts as they read, not as lists of numbers.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '[' << velmora::test::HexText(bytes).toStdString() << ']';
}
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{' << list.join(QStringLiteral(" | ")).toStdString() << '}';
}
