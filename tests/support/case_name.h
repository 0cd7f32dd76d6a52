#pragma once

// Names for the rows of parameterised tests, made from a row's own text, so that a failure
// reads as its case rather than as its index. GoogleTest takes letters, digits and
// underscores only, and every row's name must differ.

#include <cctype>
#include <string>
#include <string_view>

namespace velmora::test {

// The words of a text joined by underscores: "--busy info:2" gives "busy_info_2".
inline std::string WordsName(std::string_view text) {
    std::string name;
    bool gap = false;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            if (gap && !name.empty()) {
                name += '_';
            }
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.empty() ? std::string("Nothing") : name;
}

// A typed text with every character kept: letters and digits as they are, the rest
// spelled, so that "12.5" and "12,5" stay apart ("12Point5", "12Comma5"); "" gives "Empty".
inline std::string TypedName(std::string_view text) {
    if (text.empty()) {
        return "Empty";
    }
    std::string name;
    for (const char c : text) {
        switch (c) {
            case '.':
                name += "Point";
                break;
            case ',':
                name += "Comma";
                break;
            case ' ':
                name += "Space";
                break;
            case '\t':
                name += "Tab";
                break;
            case '-':
                name += "Minus";
                break;
            case '+':
                name += "Plus";
                break;
            case '&':
                name += "Amp";
                break;
            default:
                if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
                    name += c;
                } else {
                    constexpr char kDigits[] = "0123456789ABCDEF";
                    const auto byte = static_cast<unsigned char>(c);
                    name += "Char";
                    name += kDigits[byte >> 4];
                    name += kDigits[byte & 0x0F];
                }
        }
    }
    return name;
}

}  // namespace velmora::test
