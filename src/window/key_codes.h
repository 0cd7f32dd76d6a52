#pragma once

#include <Qt>

#include "form/service_session.h"

namespace velmora {

// Any key the text box's key-down handler does nothing with.
inline constexpr int kKeyCodeUnknown = 0;

// The key code the text box's key-down handler takes for a Qt key and the modifiers it came
// with: kKeyCodeUp and kKeyCodeDown for the arrow keys, with any modifier, and
// kKeyCodeUnknown for every other key. Only the key counts, not the character it types: the
// Qt codes of "&" and "(" are those of the arrows in the ASCII table, and they stay unknown.
int KeyCodeFor(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace velmora
