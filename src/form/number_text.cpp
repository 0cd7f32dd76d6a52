#include "form/number_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace velmora {

namespace {

// Digits of a fraction kept when a number is written: all a double holds reliably.
constexpr int kSignificantDigits = 15;

// An exponent beyond this is out of every double's range whatever its digits; reading
// stops counting there so that a long run of exponent digits cannot overflow the count.
constexpr int kExponentCeiling = 100000;

bool Skipped(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int DigitValue(QChar c, int radix) {
    const char16_t u = c.unicode();
    int d = -1;
    if (u >= u'0' && u <= u'9') {
        d = u - u'0';
    } else if (u >= u'a' && u <= u'f') {
        d = u - u'a' + 10;
    } else if (u >= u'A' && u <= u'F') {
        d = u - u'A' + 10;
    }
    return d < radix ? d : -1;
}

std::optional<double> RadixInteger(const QString& s, qsizetype from, int radix) {
    double value = 0;
    for (qsizetype i = from; i < s.size(); ++i) {
        const int d = DigitValue(s[i], radix);
        if (d < 0) {
            break;
        }
        value = value * radix + d;
    }
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The decimal number at the start of s (blanks already gone), or 0.
std::optional<double> DecimalNumber(const QString& s) {
    std::string number;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        if (s[i] == QLatin1Char('-')) {
            number += '-';
        }
        ++i;
    }
    std::string intDigits;
    std::string fracDigits;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (IsDigit(s[i])) {
            (point ? fracDigits : intDigits) += static_cast<char>(s[i].unicode());
        } else if (s[i] == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (intDigits.empty() && fracDigits.empty()) {
        return 0.0;
    }
    number += intDigits.empty() ? std::string("0") : intDigits;
    if (!fracDigits.empty()) {
        number += '.';
        number += fracDigits;
    }

    // The exponent counts only when digits follow the letter and its sign.
    long exponent = 0;
    if (i < s.size() && (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e'))) {
        qsizetype j = i + 1;
        bool negative = false;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-'))) {
            negative = s[j] == QLatin1Char('-');
            ++j;
        }
        if (j < s.size() && IsDigit(s[j])) {
            for (; j < s.size() && IsDigit(s[j]); ++j) {
                if (exponent < kExponentCeiling) {
                    exponent = exponent * 10 + (s[j].unicode() - u'0');
                }
            }
            if (negative) {
                exponent = -exponent;
            }
            number += 'e';
            number += std::to_string(exponent);
        }
    }

    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double. Which one it is shows in the place of the
        // first significant digit: a number too small to hold is as good as 0.
        const auto firstInt = intDigits.find_first_not_of('0');
        const long magnitude =
            firstInt != std::string::npos
                ? static_cast<long>(intDigits.size() - firstInt) + exponent
                : -static_cast<long>(fracDigits.find_first_not_of('0')) + exponent;
        if (magnitude > 0) {
            return std::nullopt;
        }
        return 0.0;
    }
    return value;
}

}  // namespace

std::optional<double> TextValue(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (!Skipped(c)) {
            s += c;
        }
    }
    if (s.size() >= 2 && s[0] == QLatin1Char('&')) {
        const QChar form = s[1].toUpper();
        if (form == QLatin1Char('H')) {
            return RadixInteger(s, 2, 16);
        }
        if (form == QLatin1Char('O')) {
            return RadixInteger(s, 2, 8);
        }
    }
    return DecimalNumber(s);
}

double RoundHalfEven(double value) {
    const double below = std::floor(value);
    const double rest = value - below;
    if (rest > 0.5) {
        return below + 1;
    }
    if (rest < 0.5) {
        return below;
    }
    return std::fmod(below, 2) == 0 ? below : below + 1;
}

QString NumberText(double value, const QLocale& locale) {
    if (value == 0) {
        value = 0;  // no "-0"
    }
    QString text = QString::number(value, 'G', kSignificantDigits);
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

QString WithoutTrailingBlanks(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' ')) {
        --n;
    }
    return text.left(n);
}

}  // namespace velmora
