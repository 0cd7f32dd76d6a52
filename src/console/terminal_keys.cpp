#include "console/terminal_keys.h"

#include <QList>
#include <optional>

namespace velmora {

namespace {

constexpr char kEscape = 0x1b;
constexpr char kCtrlC = 0x03;
constexpr char kDelete = 0x7f;
constexpr char kCtrlH = 0x08;
constexpr char kFirstPrintable = 0x20;
constexpr char kLastPrintable = 0x7e;
// A control sequence: ESC [, parameters and intermediates (0x20 to 0x3f), a final byte
// (0x40 to 0x7e).
constexpr char kFirstFinal = 0x40;
constexpr char kLastFinal = 0x7e;

// The final byte of ESC [ x or ESC O x.
std::optional<Key> KeyOfFinal(char final) {
    switch (final) {
        case 'A':
            return Key::Up;
        case 'B':
            return Key::Down;
        case 'C':
            return Key::Right;
        case 'D':
            return Key::Left;
        case 'H':
            return Key::Home;
        case 'F':
            return Key::End;
        default:
            return std::nullopt;
    }
}

// ESC [ n ~: the number before the tilde (the modifiers after a ";" do not count).
std::optional<Key> KeyOfNumber(const QByteArray& parameters) {
    const int number = parameters.split(';').value(0).toInt();
    switch (number) {
        case 1:
        case 7:
            return Key::Home;
        case 4:
        case 8:
            return Key::End;
        case 5:
            return Key::PageUp;
        case 6:
            return Key::PageDown;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::vector<KeyPress> KeyDecoder::Feed(const QByteArray& bytes) {
    m_held += bytes;
    return Decode(false);
}

std::vector<KeyPress> KeyDecoder::Flush() {
    return Decode(true);
}

std::vector<KeyPress> KeyDecoder::Decode(bool flushing) {
    std::vector<KeyPress> keys;
    qsizetype i = 0;
    const qsizetype n = m_held.size();
    while (i < n) {
        const char c = m_held.at(i);
        if (c != kEscape) {
            if (c == '\r' || c == '\n') {
                keys.push_back({Key::Enter});
            } else if (c == kDelete || c == kCtrlH) {
                keys.push_back({Key::Backspace});
            } else if (c == kCtrlC) {
                keys.push_back({Key::CtrlC});
            } else if (c >= kFirstPrintable && c <= kLastPrintable) {
                keys.push_back({Key::Character, c});
            }
            ++i;
            continue;
        }
        // ESC alone at the end: the rest of a sequence may still come.
        if (i + 1 >= n) {
            if (!flushing) {
                break;
            }
            keys.push_back({Key::Escape});
            ++i;
            continue;
        }
        const char second = m_held.at(i + 1);
        if (second == 'O') {
            if (i + 2 >= n) {
                if (!flushing) {
                    break;
                }
                // ESC then O typed: the Escape key, then the letter.
                keys.push_back({Key::Escape});
                ++i;
                continue;
            }
            if (const std::optional<Key> key = KeyOfFinal(m_held.at(i + 2))) {
                keys.push_back({*key});
            }
            i += 3;
            continue;
        }
        if (second != '[') {
            // Escape, then another key (Alt with a key sends the two as well).
            keys.push_back({Key::Escape});
            ++i;
            continue;
        }
        qsizetype end = i + 2;
        while (end < n && !(m_held.at(end) >= kFirstFinal && m_held.at(end) <= kLastFinal)) {
            ++end;
        }
        if (end >= n) {
            if (!flushing) {
                break;
            }
            // Cut short: given up, as the terminal will not finish it now.
            i = n;
            continue;
        }
        const char final = m_held.at(end);
        const QByteArray parameters = m_held.mid(i + 2, end - i - 2);
        const std::optional<Key> key = final == '~' ? KeyOfNumber(parameters) : KeyOfFinal(final);
        if (key) {
            keys.push_back({*key});
        }
        i = end + 1;
    }
    m_held.remove(0, i);
    return keys;
}

}  // namespace velmora
