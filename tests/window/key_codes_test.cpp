/*
 * Checks KeyCodeFor against a table of Qt keys and modifiers: the up and down arrows get codes of
 * their own, and the other keys listed give kKeyCodeUnknown. Each row becomes a test of its own,
 * which passes the row's key and modifiers to KeyCodeFor and compares the result with the row's
 * code. No window or key event takes part.
 */
#include "window/key_codes.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The key is a plain int, as KeyCodeFor is also given values without a Qt::Key name, such as
// 0x0416.
struct KeyCase {
    const char* what;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    int code;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.what;
}

class KeyCodes : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCodes, AreTheCodesOfTheKeysNotOfTheirCharacters) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(KeyCodeFor(c.qtKey, c.modifiers), c.code);
}

// Shift and the keypad flag must not change an arrow's code, nor may the keypad flag turn a digit
// or the period into one. Qt::Key_Ampersand is 0x26 and Qt::Key_ParenLeft 0x28; a mapping that
// passed Qt's values through would fail, because these different keys must all give the same
// kKeyCodeUnknown.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCodes,
    ::testing::Values(KeyCase{"Up", Qt::Key_Up, Qt::NoModifier, kKeyCodeUp},
                      KeyCase{"Down", Qt::Key_Down, Qt::NoModifier, kKeyCodeDown},
                      KeyCase{"ShiftUp", Qt::Key_Up, Qt::ShiftModifier, kKeyCodeUp},
                      KeyCase{"KeypadUp", Qt::Key_Up, Qt::KeypadModifier, kKeyCodeUp},
                      KeyCase{"KeypadDown", Qt::Key_Down, Qt::KeypadModifier, kKeyCodeDown},
                      // Keys the text box does nothing with.
                      KeyCase{"Left", Qt::Key_Left, Qt::NoModifier, kKeyCodeUnknown},
                      KeyCase{"Right", Qt::Key_Right, Qt::NoModifier, kKeyCodeUnknown},
                      // The characters whose Qt codes are those of the arrows in the ASCII table.
                      KeyCase{"Ampersand", Qt::Key_Ampersand, Qt::ShiftModifier, kKeyCodeUnknown},
                      KeyCase{"ParenLeft", Qt::Key_ParenLeft, Qt::ShiftModifier, kKeyCodeUnknown},
                      KeyCase{"Apostrophe", Qt::Key_Apostrophe, Qt::NoModifier, kKeyCodeUnknown},
                      KeyCase{"ParenRight", Qt::Key_ParenRight, Qt::ShiftModifier, kKeyCodeUnknown},
                      KeyCase{"Period", Qt::Key_Period, Qt::NoModifier, kKeyCodeUnknown},
                      KeyCase{"KeypadPeriod", Qt::Key_Period, Qt::KeypadModifier, kKeyCodeUnknown},
                      KeyCase{"Digit5", Qt::Key_5, Qt::NoModifier, kKeyCodeUnknown},
                      KeyCase{"KeypadDigit5", Qt::Key_5, Qt::KeypadModifier, kKeyCodeUnknown},
                      KeyCase{"LetterH", Qt::Key_H, Qt::ShiftModifier, kKeyCodeUnknown},
                      KeyCase{"Backspace", Qt::Key_Backspace, Qt::NoModifier, kKeyCodeUnknown},
                      KeyCase{"Delete", Qt::Key_Delete, Qt::NoModifier, kKeyCodeUnknown},
                      KeyCase{"F1", Qt::Key_F1, Qt::NoModifier, kKeyCodeUnknown},
                      KeyCase{"CyrillicLetter", 0x0416, Qt::NoModifier, kKeyCodeUnknown}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace velmora
