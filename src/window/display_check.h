#pragma once

#include <QByteArray>

namespace velmora {

// The environment's say on the window system, as the program finds it at the start.
struct DisplayEnvironment {
    QByteArray platform;        // QT_QPA_PLATFORM: "xcb", "wayland;xcb", "offscreen", ...
    QByteArray display;         // DISPLAY, for an X server
    QByteArray waylandDisplay;  // WAYLAND_DISPLAY
};

// True when every window system the program would try needs a display server (the default,
// X or Wayland) and the environment names none: the window cannot open. Platforms that need
// no server (offscreen, minimal, a frame buffer, VNC) go on.
bool DisplayMissing(const DisplayEnvironment& environment);

// The window system asked for: "-platform NAME" on the command line (the toolkit's own
// option) before QT_QPA_PLATFORM.
QByteArray RequestedPlatform(int argc, const char* const* argv, const QByteArray& fromEnvironment);

// Reads the command line and the environment before any window system is asked for. When no
// display can be reached, says so on stderr, with what to do instead, and ends the program
// with status 1, in place of the toolkit's abort; otherwise returns.
void ExitIfNoDisplay(int argc, const char* const* argv);

}  // namespace velmora
