#include "window/key_codes.h"

#include <QHash>

namespace velmora {

namespace {

// Codes of the keys that are neither letters nor digits, on the US layout: the shifted
// characters share the code of their key.
const QHash<int, int>& KeyTable() {
    static const QHash<int, int> table = {
        {Qt::Key_Backspace, 8},
        {Qt::Key_Tab, 9},
        {Qt::Key_Backtab, 9},
        {Qt::Key_Return, 13},
        {Qt::Key_Enter, 13},
        {Qt::Key_Shift, 16},
        {Qt::Key_Control, 17},
        {Qt::Key_Alt, 18},
        {Qt::Key_Pause, 19},
        {Qt::Key_CapsLock, 20},
        {Qt::Key_Escape, 27},
        {Qt::Key_Space, 32},
        {Qt::Key_PageUp, 33},
        {Qt::Key_PageDown, 34},
        {Qt::Key_End, 35},
        {Qt::Key_Home, 36},
        {Qt::Key_Left, 37},
        {Qt::Key_Up, kKeyCodeUp},
        {Qt::Key_Right, 39},
        {Qt::Key_Down, kKeyCodeDown},
        {Qt::Key_Insert, 45},
        {Qt::Key_Delete, 46},
        {Qt::Key_NumLock, 144},
        {Qt::Key_ScrollLock, 145},
        // Shifted digits.
        {Qt::Key_ParenRight, 48},
        {Qt::Key_Exclam, 49},
        {Qt::Key_At, 50},
        {Qt::Key_NumberSign, 51},
        {Qt::Key_Dollar, 52},
        {Qt::Key_Percent, 53},
        {Qt::Key_AsciiCircum, 54},
        {Qt::Key_Ampersand, 55},
        {Qt::Key_Asterisk, 56},
        {Qt::Key_ParenLeft, 57},
        // Punctuation keys, plain and shifted.
        {Qt::Key_Semicolon, 186},
        {Qt::Key_Colon, 186},
        {Qt::Key_Equal, 187},
        {Qt::Key_Plus, 187},
        {Qt::Key_Comma, 188},
        {Qt::Key_Less, 188},
        {Qt::Key_Minus, 189},
        {Qt::Key_Underscore, 189},
        {Qt::Key_Period, 190},
        {Qt::Key_Greater, 190},
        {Qt::Key_Slash, 191},
        {Qt::Key_Question, 191},
        {Qt::Key_QuoteLeft, 192},
        {Qt::Key_AsciiTilde, 192},
        {Qt::Key_BracketLeft, 219},
        {Qt::Key_BraceLeft, 219},
        {Qt::Key_Backslash, 220},
        {Qt::Key_Bar, 220},
        {Qt::Key_BracketRight, 221},
        {Qt::Key_BraceRight, 221},
        {Qt::Key_Apostrophe, 222},
        {Qt::Key_QuoteDbl, 222},
    };
    return table;
}

// The keypad's own codes, for the keys that type a character there.
const QHash<int, int>& KeypadTable() {
    static const QHash<int, int> table = {
        {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
        {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
    };
    return table;
}

constexpr int kKeypadDigitBase = 96;   // keypad 0 to 9 are 96 to 105
constexpr int kFunctionKeyBase = 112;  // F1 to F24 are 112 to 135
constexpr int kFunctionKeys = 24;

}  // namespace

int KeyCodeFor(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return keypad ? kKeypadDigitBase + (qtKey - Qt::Key_0) : qtKey;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return qtKey;
    }
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys) {
        return kFunctionKeyBase + (qtKey - Qt::Key_F1);
    }
    if (keypad) {
        const auto it = KeypadTable().find(qtKey);
        if (it != KeypadTable().end()) {
            return it.value();
        }
    }
    return KeyTable().value(qtKey, kKeyCodeUnknown);
}

}  // namespace velmora
