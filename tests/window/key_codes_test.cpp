#include "window/key_codes.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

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

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCodes,
    ::testing::Values(KeyCase{"Up", Qt::Key_Up, Qt::NoModifier, 38},
                      KeyCase{"Down", Qt::Key_Down, Qt::NoModifier, 40},
                      KeyCase{"ShiftUp", Qt::Key_Up, Qt::ShiftModifier, 38},
                      KeyCase{"KeypadUp", Qt::Key_Up, Qt::KeypadModifier, 38},
                      KeyCase{"Left", Qt::Key_Left, Qt::NoModifier, 37},
                      KeyCase{"Right", Qt::Key_Right, Qt::NoModifier, 39},
                      // The characters whose Qt codes are those of the arrows in the ASCII table.
                      KeyCase{"Ampersand", Qt::Key_Ampersand, Qt::ShiftModifier, 55},
                      KeyCase{"ParenLeft", Qt::Key_ParenLeft, Qt::ShiftModifier, 57},
                      KeyCase{"Apostrophe", Qt::Key_Apostrophe, Qt::NoModifier, 222},
                      KeyCase{"ParenRight", Qt::Key_ParenRight, Qt::ShiftModifier, 48},
                      KeyCase{"Period", Qt::Key_Period, Qt::NoModifier, 190},
                      KeyCase{"KeypadPeriod", Qt::Key_Period, Qt::KeypadModifier, 110},
                      KeyCase{"Digit5", Qt::Key_5, Qt::NoModifier, 53},
                      KeyCase{"KeypadDigit5", Qt::Key_5, Qt::KeypadModifier, 101},
                      KeyCase{"LetterH", Qt::Key_H, Qt::ShiftModifier, 72},
                      KeyCase{"Backspace", Qt::Key_Backspace, Qt::NoModifier, 8},
                      KeyCase{"Delete", Qt::Key_Delete, Qt::NoModifier, 46},
                      KeyCase{"F1", Qt::Key_F1, Qt::NoModifier, 112},
                      KeyCase{"CyrillicLetter", 0x0416, Qt::NoModifier, kKeyCodeUnknown}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace velmora
