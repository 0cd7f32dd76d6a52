#pragma once

// The window lives in a module of its own, loaded only when the window is to open, so that
// the commands of the command line start with Qt Core and Qt Serial Port alone and never load the
// window system's libraries. Shared by the program, which loads the module, and the module.

namespace velmora {

// The module's file, found beside the program in the build folder and in the library
// folder of an installation.
#ifdef _WIN32
inline constexpr char kWindowModuleFile[] = "velmora-window.dll";
#else
inline constexpr char kWindowModuleFile[] = "velmora-window.so";
#endif
// Its entry point: takes the program's arguments, opens the window and returns the exit
// code once it has closed.
inline constexpr char kWindowEntryName[] = "velmora_window_main";
using WindowEntry = int (*)(int argc, char** argv);
// The exit status when the window cannot open, for want of a display or of a usable module
// (the command line's usage errors have 64).
inline constexpr int kWindowFailedStatus = 1;

}  // namespace velmora

extern "C" int velmora_window_main(int argc, char** argv);
