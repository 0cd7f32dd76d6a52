#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace velmora {

// What the program was asked to do from the shell.
enum class Command {
    Window,   // no command: the window, as always
    Read,     // velmora read --port DEVICE
    Write,    // velmora write VALUE --port DEVICE
    Restore,  // velmora restore FILE --port DEVICE
    Adjust,   // velmora adjust --port DEVICE: the live contrast, full-screen in a terminal
    Help,     // --help
    Version,  // --version
};

inline constexpr int kDefaultWaitSeconds = 60;
inline constexpr int kDefaultRetries = 2;

// Longest probe for the boot ROM: a day. A bench that waits longer has lost its phone;
// the bound also keeps the milliseconds within an int.
inline constexpr int kMaxWaitSeconds = 24 * 60 * 60;

// Most retry rounds after a request's five sends have failed: each round is five more
// sends, so more than this keeps a bench on one broken phone for many minutes.
inline constexpr int kMaxRetries = 100;

struct CommandLine {
    Command command = Command::Window;
    QString port;         // --port; the window takes it too (added to the chooser)
    int value = -1;       // write: the contrast, 0 to 63
    QString restoreFile;  // restore: the saved block file
    QString saveFile;     // --save: where the block as read goes, before anything is written
    QString traceFile;    // --trace; the window takes it too
    bool json = false;    // --json: one JSON object on stdout
    bool quiet = false;   // -q: no progress on stderr
    int waitSeconds = kDefaultWaitSeconds;  // --wait: how long to probe for the boot ROM
    int retries = kDefaultRetries;          // --retries: rounds a failed request is retried
};

// A command line read, or what is wrong with it (the message for stderr; exit 64).
struct ParsedCommandLine {
    CommandLine line;
    QString error;

    bool Ok() const { return error.isEmpty(); }
};

// Reads the arguments as the program got them, its own name first. Nothing is opened or
// looked at on disk: every check here comes before the port is opened. --help and
// --version win over everything else given with them.
ParsedCommandLine ParseCommandLine(const QStringList& arguments);

// Why the files named may not be the ones they are: --save naming the trace or the file to
// restore, --trace naming the file to restore. same tells whether two paths name one file:
// ParseCommandLine compares the names; a command compares the files themselves before it
// opens any. Empty when they are apart.
QString FileClash(const CommandLine& line,
                  const std::function<bool(const QString&, const QString&)>& same);

// True when the arguments ask for the console (a command, or an option only the console
// knows) rather than the window. Asked of the raw arguments, before any window system is
// started, so that the window system's own options (-platform ...) do not count.
bool WantsConsole(const QStringList& arguments);

// The arguments without the window system's own options (-platform NAME, -style NAME, ...),
// which the toolkit takes out of them when the window starts. A single-dash option that is
// not the program's is left out too: the toolkit judges it then. What is left can be read
// by ParseCommandLine before any window system is asked for.
QStringList WithoutToolkitOptions(const QStringList& arguments);

// "1.0": the version set once in the build.
QString ProgramVersion();
// "Velmora 1.0": what --version prints, and the first line of a trace.
QString ProgramAndVersion();

// --help: the usage, the commands and options, the exit codes, --json's keys, the saved
// file and the choice of language, in lines that fit a terminal of 80 columns.
QString HelpText();
QString VersionText();

}  // namespace velmora
