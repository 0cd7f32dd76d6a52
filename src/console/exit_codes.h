#pragma once

namespace velmora {

// How a command of the command line ends, as a shell sees it (the codes of sysexits.h, so
// scripts can tell a phone that did not answer from a port that cannot be opened).
enum ExitCode : int {
    kExitOk = 0,             // done; after a write, only once the read-back matched
    kExitUsage = 64,         // EX_USAGE: the command line is wrong; nothing was opened
    kExitBadFile = 65,       // EX_DATAERR: a saved block file that cannot be used
    kExitNoPhone = 69,       // EX_UNAVAILABLE: no boot ROM answered within --wait
    kExitSoftware = 70,      // EX_SOFTWARE: a fault of the program itself
    kExitCannotCreate = 73,  // EX_CANTCREAT: the --save or --trace file cannot be written
    kExitPort = 74,          // EX_IOERR: the port cannot be opened, or was lost
    kExitProtocol = 76,      // EX_PROTOCOL: the phone's answers failed
    kExitPermission = 77,    // EX_NOPERM: no permission on the port
    kExitInterrupted = 130,  // SIGINT, SIGTERM or SIGHUP (128 + SIGINT, as shells report Ctrl-C)
};

}  // namespace velmora
