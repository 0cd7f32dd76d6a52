#include "start/shell.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shellapi.h>
#endif

#include "console/command_run.h"
#include "console/console_front_end.h"
#include "console/exit_codes.h"
#include "l10n/languages.h"

namespace velmora {

namespace {

// --help and --version: their text, or 74 when stdout does not take it.
int WriteOut(const QString& text) {
    StandardOutput out;
    out.Write(text);
    const QString problem = out.Problem();
    return problem.isEmpty()
               ? kExitOk
               : Fail(QCoreApplication::translate("Console", "stdout cannot be written: %1.")
                          .arg(problem),
                      kExitPort);
}

// The arguments as the program got them, before any Qt object exists.
QStringList RawArguments(int argc, char** argv) {
    QStringList arguments;
#ifdef Q_OS_WIN
    // argv holds them in the system's ANSI code page, which lacks most of the characters a
    // file name may have: the command line itself holds them all.
    int count = 0;
    if (LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) {
            arguments << QString::fromWCharArray(wide[i]);
        }
        ::LocalFree(wide);
        return arguments;
    }
#endif
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

}  // namespace

int Fail(const QString& text, int exitCode) {
    WriteText(stderr, QString::fromLatin1(kStderrPrefix) + text + QLatin1Char('\n'));
    return exitCode;
}

void NameTheProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationVersion(ProgramVersion());
}

std::optional<int> RunFromShell(int& argc, char** argv) {
#ifdef Q_OS_WIN
    // The messages go out as UTF-8 (ConsoleBytes); a console shows them so, and gets its
    // own code page back when the program ends.
    static const UINT consoleCodePage = ::GetConsoleOutputCP();
    if (consoleCodePage != 0 && consoleCodePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
        std::atexit([] { ::SetConsoleOutputCP(consoleCodePage); });
    }
#endif
    const QStringList arguments = RawArguments(argc, argv);
    const bool console = WantsConsole(arguments);
    // The window's own options are read before any window system is asked for, so that a
    // wrong one is answered here, with or without a display.
    if (!console && ParseCommandLine(WithoutToolkitOptions(arguments)).Ok()) {
        return std::nullopt;
    }
    // The messages and the help speak the user's language; the translations need an
    // application. A command line that turns out to be the window's ends it before the
    // window's own starts.
    const QCoreApplication app(argc, argv);
    NameTheProgram();
    InstallTranslations();
    const ParsedCommandLine parsed =
        ParseCommandLine(console ? arguments : WithoutToolkitOptions(arguments));
    if (!parsed.Ok()) {
        return Fail(parsed.error, kExitUsage);
    }
    switch (parsed.line.command) {
        case Command::Help:
            return WriteOut(HelpText());
        case Command::Version:
            return WriteOut(VersionText());
        case Command::Window:
            // Options that the window takes too, with nothing that needs the console.
            return std::nullopt;
        default:
            break;
    }
    return RunCommand(parsed.line);
}

std::optional<int> ReadWindowOptions(const QStringList& arguments, CommandLine& out) {
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (!parsed.Ok()) {
        return Fail(parsed.error, kExitUsage);
    }
    if (parsed.line.command != Command::Window) {
        return Fail(QCoreApplication::translate("CommandLine",
                                                "Put the command first, before the window "
                                                "system's options: velmora read --port DEVICE."),
                    kExitUsage);
    }
    out = parsed.line;
    return std::nullopt;
}

}  // namespace velmora
