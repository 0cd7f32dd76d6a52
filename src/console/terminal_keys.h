#pragma once

#include <QByteArray>
#include <vector>

namespace velmora {

// The keys a terminal sends, as the adjusting screen tells them apart.
enum class Key {
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    Enter,
    Backspace,
    Escape,
    CtrlC,
    Character,  // a printable ASCII character: digits and letters
};

struct KeyPress {
    Key key = Key::Character;
    char character = 0;  // for Key::Character

    bool operator==(const KeyPress&) const = default;
};

// Turns the bytes a terminal sends into keys: the cursor and paging keys come as escape
// sequences (ESC [ A, ESC O A, ESC [ 5 ~, ESC [ 1 ~ ...), in either of the forms terminals
// use. An escape byte that ends what has come so far may begin a sequence whose rest is
// still on its way, or be the Escape key: it is held until more comes, or until the caller
// ends the wait with Flush. Sequences of other keys, and bytes beyond ASCII, give nothing.
class KeyDecoder {
public:
    std::vector<KeyPress> Feed(const QByteArray& bytes);

    // Nothing more came: what is held is the Escape key (and the bytes after it, as keys).
    std::vector<KeyPress> Flush();

    // Bytes are held, waiting for the rest of a sequence or for Flush.
    bool Holding() const { return !m_held.isEmpty(); }

private:
    // Decodes m_held from the start; an incomplete sequence at its end stays held unless
    // flushing.
    std::vector<KeyPress> Decode(bool flushing);

    QByteArray m_held;
};

}  // namespace velmora
