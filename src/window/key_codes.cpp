/*
 * Translates Qt key values into the session's key codes through one stateless switch.
 */
#include "window/key_codes.h"

namespace velmora {

// The modifiers go unread, so keypad arrows, which carry KeypadModifier, match too.
int KeyCodeFor(int qtKey, Qt::KeyboardModifiers) {
    switch (qtKey) {
        case Qt::Key_Up:
            return kKeyCodeUp;
        case Qt::Key_Down:
            return kKeyCodeDown;
        default:
            return kKeyCodeUnknown;
    }
}

}  // namespace velmora
