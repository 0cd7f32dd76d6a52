#pragma once

#include <QStringList>
#include <optional>

#include "console/command_line.h"

namespace velmora {

// Runs what the shell asked for when it is not the window: --help and --version, a wrong
// command line (exit 64, the reason on stderr), or a command, under a QCoreApplication and
// without any window system. Nothing when the window is to open.
std::optional<int> RunFromShell(int& argc, char** argv);

// The window's own options (--port, --trace), read once the window system has taken its
// options out of the arguments. Nothing when they are right; the exit code after writing
// the reason on stderr when they are not.
std::optional<int> ReadWindowOptions(const QStringList& arguments, CommandLine& out);

// Names the application and its version for Qt, once the application exists.
void NameTheProgram();

// Writes "velmora: TEXT" on stderr and gives back the exit code.
int Fail(const QString& text, int exitCode);

}  // namespace velmora
