#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace velmora {

// The number a text begins with, as the contrast box reads it. Blanks, tabs and line
// feeds are skipped wherever they stand. Then come an optional sign, decimal digits with
// at most one decimal point (always '.', whatever the locale), and an optional exponent
// (E or e, an optional sign, digits); reading stops at the first character that does not
// fit. A text that begins with &H or &O is read as a hexadecimal or octal integer. A text
// without a leading number has the value 0. Empty when the number is too large to hold
// in a double: such a text is out of every range.
std::optional<double> TextValue(const QString& text);

// To the nearest integer; a value exactly halfway goes to the even neighbour (12.5 gives
// 12, 13.5 gives 14).
double RoundHalfEven(double value);

// A number as the program writes it into the box: its digits, a minus sign when it is
// negative, no leading blank; a fraction is kept and written with the locale's decimal
// separator.
QString NumberText(double value, const QLocale& locale);

// The text without the blanks at its end (tabs and line feeds stay).
QString WithoutTrailingBlanks(const QString& text);

}  // namespace velmora
