/*
 * Pins down how typed text becomes a number and how a number becomes text again. TextValue reads
 * as much of the front of the text as forms a number and gives 0 when nothing does, keeping the
 * empty optional for values beyond the range of a double. NumberText writes with the separator of
 * a given locale, while TextValue knows only the point, so the two are inverse only for locales
 * that use a point.
 */
#include "form/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

// Spaces, tabs and line feeds are skipped even inside a number, so "& H 1 0" is 16, but a carriage
// return ends the reading. An exponent without digits is dropped ("1e+" is 1), a digit outside the
// base stops the number ("&O78" is 7), and a value too small to hold becomes 0.
TEST(TextValue, ReadsTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},      {"abc", 0},        {"12.5", 12.5},    {" 4 5", 45},   {"\t6\n3", 63},
        {"5.", 5},    {".5", 0.5},       {"-0.3", -0.3},    {"+7", 7},      {"-1", -1},
        {"1e1", 10},  {"1E+2", 100},     {"25e-1", 2.5},    {"1 e 1", 10},  {"1e", 1},
        {"1e+", 1},   {"2.5e", 2.5},     {"12abc", 12},     {"1.2.3", 1.2}, {"13,5", 13},
        {"-", 0},     {".", 0},          {"-.5", -0.5},     {"--1", 0},     {"1e-400", 0},
        {"&H3F", 63}, {"&h3f", 63},      {"&O77", 63},      {"&o77", 63},   {"&O78", 7},
        {"&H", 0},    {"& H 1 0", 16},   {"&HFFFF", 65535}, {"&X1", 0},     {"\r5", 0},
        {"007", 7},   {"0.000001e6", 1},
    };
    for (const auto& c : cases) {
        const std::optional<double> v = TextValue(QString::fromLatin1(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
}

// The final value decides, not the exponent alone: "0.001e312" is 1e309, above the double limit of
// about 1.8e308, while 5 in the 401st decimal place times 1e401 is just 5.
TEST(TextValue, NumbersTooLargeToHoldHaveNoValue) {
    for (const char* text : {"1e400", "-1e400", "1e99999999999999", "0.001e312"}) {
        EXPECT_FALSE(TextValue(QString::fromLatin1(text)).has_value()) << text;
    }
    // 300 hex digits F come to nearly 2^1200, beyond the 2^1024 where doubles end.
    const QString hexRun = QStringLiteral("&H") + QString(300, QLatin1Char('F'));
    EXPECT_FALSE(TextValue(hexRun).has_value());
    // Very long runs of digits that stay in range are read in full.
    EXPECT_DOUBLE_EQ(
        *TextValue(QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("5e401")),
        5);
}

// The halves here are exact in binary, so they are true ties: 12.5 falls to 12 and 13.5 rises to
// 14. The neighbours 2.4999 and 2.5001 show that only an exact tie looks at evenness.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const struct {
        double value;
        double rounded;
    } cases[] = {{12.5, 12},  {13.5, 14},  {63.5, 64}, {63.4, 63}, {0.5, 0},   {1.5, 2}, {2.5, 2},
                 {2.4999, 2}, {2.5001, 3}, {-0.5, 0},  {-1.5, -2}, {-2.5, -2}, {7, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
    }
}

// Negative zero loses its sign, 12345 gets no group separator, and 0.1 + 0.2, which is slightly
// above 0.3 as a double, is written without its rounding error.
TEST(NumberText, WritesDigitsAndTheLocaleSeparator) {
    const QLocale point(QLocale::English, QLocale::UnitedStates);
    const QLocale comma(QLocale::German, QLocale::Germany);
    const struct {
        double value;
        const char* withPoint;
        const char* withComma;
    } cases[] = {
        {45, "45", "45"},          {0, "0", "0"},
        {-0.0, "0", "0"},          {-1, "-1", "-1"},
        {100, "100", "100"},       {13.5, "13.5", "13,5"},
        {-0.5, "-0.5", "-0,5"},    {63.5, "63.5", "63,5"},
        {0.25, "0.25", "0,25"},    {12345, "12345", "12345"},
        {0.1 + 0.2, "0.3", "0,3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText(c.value, point), QString::fromLatin1(c.withPoint)) << c.value;
        EXPECT_EQ(NumberText(c.value, comma), QString::fromLatin1(c.withComma)) << c.value;
    }
}

TEST(NumberText, ReadsBackOnlyWithThePoint) {
    const QLocale point(QLocale::English, QLocale::UnitedStates);
    const QLocale comma(QLocale::German, QLocale::Germany);
    for (double v : {0.0, 7.0, 63.0, 13.5, -0.5, 1e20, 1e-7}) {
        EXPECT_DOUBLE_EQ(*TextValue(NumberText(v, point)), v) << v;
    }
    // The text is "13,5", and reading stops at the comma.
    EXPECT_DOUBLE_EQ(*TextValue(NumberText(13.5, comma)), 13);
}

TEST(WithoutTrailingBlanks, RemovesOnlyBlanksAtTheEnd) {
    EXPECT_EQ(WithoutTrailingBlanks(QStringLiteral("   ")), QString());
    EXPECT_EQ(WithoutTrailingBlanks(QStringLiteral(" 5  ")), QStringLiteral(" 5"));
    // Only spaces count as blanks here; the tab stays, although TextValue would skip it.
    EXPECT_EQ(WithoutTrailingBlanks(QStringLiteral("\t ")), QStringLiteral("\t"));
}

}  // namespace
}  // namespace velmora
