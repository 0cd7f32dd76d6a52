#pragma once

namespace velmora {

// Loads the window's module and runs the window with the program's arguments; its exit
// code. When the module is missing or unusable, says so on stderr and returns
// kWindowFailedStatus, as the window does when it finds no display.
int OpenWindow(int argc, char** argv);

}  // namespace velmora
