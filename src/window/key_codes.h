#pragma once

#include <Qt>

namespace velmora {

// Key codes that the text box's key-down handler takes: the codes of the keys themselves, not
// of the characters they type, so Shift+7 ("&") is the key 7 and never the Up arrow.
inline constexpr int kKeyCodeUp = 38;
inline constexpr int kKeyCodeDown = 40;
// A key with no code of its own here (a letter of another alphabet, a media key).
inline constexpr int kKeyCodeUnknown = 0;

// The key code for a Qt key and the modifiers it came with (only the keypad flag counts).
int KeyCodeFor(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace velmora
