#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace velmora {

// Where the phone stands while its contrast is adjusted, for the screen's line about it.
enum class PhoneState {
    Showing,  // in its service mode, the display showing the value, nothing on the line
    Sending,  // the live command of a value on its way
    Writing,  // the value being written and read back
    Leaving,  // the session ending: the phone will be told to leave its service mode
    Lost,     // the line went away
};

// What the adjusting screen shows.
struct AdjustPicture {
    QString port;
    QString speed;  // the line's speed in baud, as the port is set
    PhoneState state = PhoneState::Showing;
    int value = 0;         // on the phone's display: the latest value asked for
    int stored = 0;        // what the phone keeps: as read, or as last written and read back
    int readAtStart = 0;   // what u goes back to
    QString typed;         // digits typed and not yet taken with Enter
    QString guidance;      // as the window's guidance line has it
    QString question;      // asked before leaving; empty when none is asked
    QStringList messages;  // the command's lines written while the screen is up, last last
};

// The value kept within the contrasts the phone takes, 0 to the highest.
int WithinContrast(int value);

// The bar of a contrast of 0 to the highest: cells wide, filled to the value.
QString ContrastBar(int value, int cells);

// The screen's lines for a terminal of size (columns x rows): the heading, the port, its
// speed and the phone's state, the value and its bar, the guidance or the question, what
// the keys do, then as many of the last messages as fit. Lines are not cut to the width:
// the terminal's Draw does that.
QStringList AdjustScreenLines(const AdjustPicture& picture, QSize size);

}  // namespace velmora
