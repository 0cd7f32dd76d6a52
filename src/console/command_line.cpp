/*
 * Turns the program's raw arguments into a CommandLine or one error message, and builds the
 * version and help texts. WantsConsole and WithoutToolkitOptions work on the raw list, before it
 * is parsed. ParseCommandLine then runs in stages: ReadArguments sorts the list into option values
 * and positional words, the first positional word picks the command, and CheckOperands,
 * ReadNumbers and FileClash check what that command was given. The stages share the option table
 * and stop at the first problem found. Paths are compared by name here, so nothing on disk is
 * touched.
 */
#include "console/command_line.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

#include "console/exit_codes.h"
#include "link/requests.h"

namespace velmora {

namespace {

// The help's lines stay within a terminal of 80 columns; a line of 80 characters makes some
// terminals wrap it.
constexpr int kHelpColumns = 79;
// The exit codes' list: the code after two blanks, its meaning from this column on.
constexpr int kCodeIndent = 2;
// Wide enough for a three-digit code: "  130" is five characters and is padded to seven, which
// leaves two blanks before the meaning. A longer code would not be cut; it would push its meaning
// out of the column.
constexpr int kMeaningIndent = 7;

// Read in the user's language when a message is made, not as the program starts.
QString TryHelp() {
    // Begins with a blank because it is appended straight to a finished sentence.
    return QCoreApplication::translate("CommandLine",
                                       " Run velmora --help for the commands and options.");
}

// One row of the option table. The long name doubles as the key under which ReadArguments stores
// the value, whichever spelling was typed.
struct KnownOption {
    const char* name;  // without the dashes
    // Without the dash; null where an option has no short form, so test it before use.
    const char* shortName;
    // True when a value must follow, after "=" or as the next argument; false for a flag, which
    // refuses one.
    bool takesValue;
};

// The options the parser accepts; one missing here is reported as unknown. A new option that makes
// no sense for the window also belongs in kCommandOnly, which both the window's check and
// WantsConsole consult.
constexpr KnownOption kOptions[] = {
    {"port", nullptr, true}, {"save", nullptr, true},    {"trace", nullptr, true},
    {"wait", nullptr, true}, {"retries", nullptr, true}, {"json", nullptr, false},
    {"quiet", "q", false},   {"help", "h", false},       {"version", "v", false},
};

// Options that only the commands take.
const QStringList kCommandOnly = {QStringLiteral("save"), QStringLiteral("json"),
                                  QStringLiteral("wait"), QStringLiteral("retries"),
                                  QStringLiteral("quiet")};

// Takes null, so the result of FindOption can be passed on unchecked. The text is compared, not
// the pointers, since equal literals need not share an address.
bool Is(const KnownOption* option, const char* name) {
    return option != nullptr && qstrcmp(option->name, name) == 0;
}

// Matches the whole argument, with two dashes for a long name and one for a short one: "--quiet"
// and "-q" are found, "-quiet" and "--q" are not. "--port=COM1" is not found either, so callers
// cut the argument at "=" first.
const KnownOption* FindOption(const QString& argument) {
    for (const KnownOption& option : kOptions) {
        if (argument == QLatin1String("--") + QLatin1String(option.name) ||
            (option.shortName &&
             argument == QLatin1String("-") + QLatin1String(option.shortName))) {
            // Points into the static table, so it stays valid as long as the program runs and must
            // not be freed.
            return &option;
        }
    }
    return nullptr;
}

// Exact and case-sensitive: "Read" is no command. Window, Help and Version have no word of their
// own and are never returned from here.
std::optional<Command> CommandNamed(const QString& word) {
    if (word == QLatin1String("read")) {
        return Command::Read;
    }
    if (word == QLatin1String("write")) {
        return Command::Write;
    }
    if (word == QLatin1String("restore")) {
        return Command::Restore;
    }
    if (word == QLatin1String("adjust")) {
        return Command::Adjust;
    }
    return std::nullopt;
}

// "-5" is a (wrong) value, not an option.
bool LooksLikeNumber(const QString& argument) {
    // Static, so the pattern is compiled once and not for each argument tested.
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+$"));
    return number.match(argument).hasMatch();
}

// Digits only, as a person types a number: no sign, no blanks, no hexadecimal.
std::optional<int> WholeNumber(const QString& text, int least, int most) {
    // At most nine digits, so the largest number is 999999999, which fits an int: toInt below
    // cannot overflow and its success need not be checked. Leading zeros pass, so "007" is 7.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch()) {
        return std::nullopt;
    }
    const int value = text.toInt();
    // Both bounds are allowed: with 0 and 63, "63" gives 63 and "64" gives nothing. Callers turn
    // the empty result into a message that names the range.
    if (value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

// Whether two options name one file: "b.json" and "./b.json" do. The paths alone are
// compared; nothing is looked up on disk.
bool SameName(const QString& a, const QString& b) {
    // An empty path stands for an option that was not given, so it matches nothing; otherwise two
    // absent options would count as one file. Relative paths are taken from the current folder: in
    // /tmp, "b.json" and "./b.json" both become /tmp/b.json.
    return !a.isEmpty() && !b.isEmpty() &&
           QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
               QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// What ReadArguments found, before any command gives it a meaning. When error is set, the other
// two members hold just what came before the problem.
struct Reading {
    QHash<QString, QString> values;  // option name to value ("" for a flag)
    QStringList positional;
    QString error;
};

// Goes through the arguments once and stops at the first mistake. Options and words may be mixed:
// "--port COM1 write 32 -q" gives the values port and quiet and the words "write" and "32". Which
// options suit which command is left to ParseCommandLine.
Reading ReadArguments(const QStringList& arguments) {
    Reading r;
    bool optionsEnded = false;
    // Starts at 1, as the first entry is the program's own name.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // The order matters: once "--" was seen, everything is a word, even a second "--". A
        // number with a sign is a word too, so "write -5" gets the message about the contrast's
        // range and not one about an unknown option.
        if (optionsEnded || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-") ||
            LooksLikeNumber(a)) {
            r.positional << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Only long options are split at "=", and at the first one: "--save=a=b.json" has the key
        // "--save" and the value "a=b.json". "-q=1" stays whole and is therefore reported as
        // unknown.
        const qsizetype equals = a.startsWith(QLatin1String("--")) ? a.indexOf('=') : -1;
        const QString key = equals < 0 ? a : a.left(equals);
        const KnownOption* option = FindOption(key);
        if (!option) {
            r.error = QCoreApplication::translate("CommandLine", "Unknown option %1.").arg(key) +
                      TryHelp();
            return r;
        }
        const QString name = QString::fromLatin1(option->name);
        // Looked up by the long name, so "-q --quiet" counts as given twice.
        if (r.values.contains(name)) {
            r.error =
                QCoreApplication::translate("CommandLine", "--%1 is given twice; give it once.")
                    .arg(name);
            return r;
        }
        QString value;
        if (option->takesValue) {
            // An "=" wins over the next argument, so "--port= COM1" has an empty value and is
            // refused below; COM1 is not taken in its place.
            if (equals >= 0) {
                value = a.mid(equals + 1);
            } else if (i + 1 < arguments.size()) {
                // Moves i past the value, or the loop would read it again as a word or an option.
                // The value is taken as it stands, even when it begins with a dash.
                value = arguments[++i];
            } else {
                r.error =
                    QCoreApplication::translate("CommandLine", "--%1 needs a value.").arg(name) +
                    TryHelp();
                return r;
            }
            // Since an empty value is refused, an empty port, save or trace later on means that
            // the option was not given.
            if (value.isEmpty()) {
                r.error = QCoreApplication::translate("CommandLine",
                                                      "--%1 needs a value, not an empty text.")
                              .arg(name);
                return r;
            }
        } else if (equals >= 0) {
            r.error = QCoreApplication::translate("CommandLine", "--%1 takes no value.").arg(name);
            return r;
        }
        // A flag is stored with an empty value, so ask for it with contains(), not by its value.
        r.values.insert(name, value);
    }
    return r;
}

// Checks the words after the command and stores them in line. It relies on line.command being set
// already and on positional[0] being the command's word, hence the "- 1" in the counts. The answer
// is empty when all is well.
QString CheckOperands(CommandLine& line, const QStringList& positional) {
    const int operands = line.command == Command::Read || line.command == Command::Adjust ? 0 : 1;
    // Only write and restore can be short of an operand, as the others need none; that is why two
    // messages are enough.
    if (positional.size() - 1 < operands) {
        return line.command == Command::Write
                   ? QCoreApplication::translate(
                         "CommandLine",
                         "write needs the contrast VALUE, a whole number from 0 "
                         "to %1: velmora write 32 --port DEVICE.")
                         .arg(kMaxContrast)
                   : QCoreApplication::translate(
                         "CommandLine",
                         "restore needs the FILE saved with --save: velmora "
                         "restore FILE --port DEVICE.");
    }
    // Names the first word too many: for "write 32 40" one operand is due, so positional[2], "40",
    // is told.
    if (positional.size() - 1 > operands) {
        return QCoreApplication::translate("CommandLine", "Unexpected argument \"%1\".")
                   .arg(positional[operands + 1]) +
               TryHelp();
    }
    if (line.command == Command::Write) {
        const std::optional<int> value = WholeNumber(positional[1], 0, kMaxContrast);
        if (!value) {
            // The user's text goes in with the last arg(), so a "%1" or "%2" typed in it is shown
            // as typed and not replaced.
            return QCoreApplication::translate(
                       "CommandLine",
                       "The contrast VALUE must be a whole number from 0 to %1, "
                       "not \"%2\".")
                .arg(kMaxContrast)
                .arg(positional[1]);
        }
        line.value = *value;
    } else if (line.command == Command::Restore) {
        line.restoreFile = positional[1];
        // Reached by restore "": the word was given, so the count above was right, but it names no
        // file.
        if (line.restoreFile.isEmpty()) {
            return QCoreApplication::translate(
                "CommandLine",
                "restore needs the FILE saved with --save, not an empty "
                "text.");
        }
    }
    return {};
}

// Reads --wait and --retries into line. An option not given leaves the default that CommandLine
// starts with, so the two are looked up with contains() and not judged by an empty value.
QString ReadNumbers(const Reading& r, CommandLine& line) {
    if (r.values.contains(QStringLiteral("wait"))) {
        // At least 1, as a wait of 0 would run out at once. The upper bound matters to the run,
        // which multiplies by 1000 in an int: 86400 s is 86400000 ms, well within range.
        const std::optional<int> wait =
            WholeNumber(r.values.value(QStringLiteral("wait")), 1, kMaxWaitSeconds);
        if (!wait) {
            return QCoreApplication::translate(
                       "CommandLine",
                       "--wait takes the seconds to wait for the phone, a whole "
                       "number from 1 to %1, not \"%2\".")
                .arg(kMaxWaitSeconds)
                .arg(r.values.value(QStringLiteral("wait")));
        }
        line.waitSeconds = *wait;
    }
    if (r.values.contains(QStringLiteral("retries"))) {
        // Here 0 is a valid answer: no rounds of retries at all.
        const std::optional<int> retries =
            WholeNumber(r.values.value(QStringLiteral("retries")), 0, kMaxRetries);
        if (!retries) {
            return QCoreApplication::translate(
                       "CommandLine", "--retries takes a whole number from 0 to %1, not \"%2\".")
                .arg(kMaxRetries)
                .arg(r.values.value(QStringLiteral("retries")));
        }
        line.retries = *retries;
    }
    return {};
}

// The toolkit's options that take their value as the next argument (or after "=").
const QStringList kToolkitValueOptions = {
    QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
    QStringLiteral("display"),         QStringLiteral("geometry"),
    QStringLiteral("style"),           QStringLiteral("stylesheet"),
};

}  // namespace

// Sorts each dashed argument into the program's, the toolkit's or neither. "velmora -style fusion
// --port COM1" becomes "velmora --port COM1". Nothing is reported here; a mistake that is kept is
// told by ParseCommandLine.
QStringList WithoutToolkitOptions(const QStringList& arguments) {
    // The program's name is kept, since ParseCommandLine starts reading after it; mid() on an
    // empty list gives an empty list.
    QStringList kept = arguments.mid(0, 1);
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--")) {
            // The "--" itself is kept as well, so that ReadArguments also takes what follows as
            // words.
            kept << arguments.mid(i);
            break;
        }
        const bool dashed =
            a.startsWith(QLatin1Char('-')) && a != QLatin1String("-") && !LooksLikeNumber(a);
        // Cut at "=" so that "--port=COM1" is known as the program's. A plain word is kept too,
        // which covers the commands, their operands and values given after a blank.
        if (!dashed || FindOption(a.section(QLatin1Char('='), 0, 0)) != nullptr) {
            kept << a;
            continue;
        }
        // The toolkit takes "-name" and "--name" alike, a value after a blank or an "=".
        const QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
        // Only the bare name matches here, so the next argument is dropped with it. In
        // "-style=fusion" the value is part of the argument, so no second one is skipped. When the
        // name comes last, i just passes the end and the loop stops.
        if (kToolkitValueOptions.contains(name)) {
            ++i;  // its value
        } else if (a.startsWith(QLatin1String("--")) &&
                   !kToolkitValueOptions.contains(name.section(QLatin1Char('='), 0, 0))) {
            kept << a;  // neither the program's nor the toolkit's: ParseCommandLine names it
        }
    }
    return kept;
}

// Returns at the first problem, so a user is told one thing at a time. On an error line may be
// filled in part and is not to be acted on; test Ok() first.
ParsedCommandLine ParseCommandLine(const QStringList& arguments) {
    ParsedCommandLine parsed;
    CommandLine& line = parsed.line;
    // --help and --version answer whatever else is given, as they do in most programs.
    for (int i = 1; i < arguments.size(); ++i) {
        // Looks at whole arguments, before any of them is checked, so "--help" works even next to
        // an unknown option. Of --help and --version, the one given first wins.
        const KnownOption* option = FindOption(arguments[i]);
        if (Is(option, "help") || Is(option, "version")) {
            line.command = Is(option, "help") ? Command::Help : Command::Version;
            return parsed;
        }
    }
    const Reading r = ReadArguments(arguments);
    if (!r.error.isEmpty()) {
        parsed.error = r.error;
        return parsed;
    }
    // Without any word the command stays Window, its default.
    if (!r.positional.isEmpty()) {
        const std::optional<Command> command = CommandNamed(r.positional.first());
        if (!command) {
            parsed.error =
                QCoreApplication::translate("CommandLine",
                                            "Unknown command \"%1\"; the commands are read, "
                                            "write, restore and adjust.")
                    .arg(r.positional.first()) +
                TryHelp();
            return parsed;
        }
        line.command = *command;
    }
    // Set before the window's branch below, because the window takes --port and --trace as well.
    // value() gives an empty text for an option not given.
    line.port = r.values.value(QStringLiteral("port"));
    line.saveFile = r.values.value(QStringLiteral("save"));
    line.traceFile = r.values.value(QStringLiteral("trace"));
    line.json = r.values.contains(QStringLiteral("json"));
    line.quiet = r.values.contains(QStringLiteral("quiet"));
    // The window needs no port, so this branch returns before the operand, number and port checks.
    // It refuses the options that only a command could honour, rather than dropping them silently.
    if (line.command == Command::Window) {
        for (const QString& name : kCommandOnly) {
            if (r.values.contains(name)) {
                parsed.error = QCoreApplication::translate("CommandLine",
                                                           "--%1 goes with a command: read, write, "
                                                           "restore or adjust.")
                                   .arg(name) +
                               TryHelp();
                return parsed;
            }
        }
        return parsed;
    }
    // adjust draws its screen on stdout, which is the terminal: no object could go there.
    if (line.command == Command::Adjust && line.json) {
        parsed.error = QCoreApplication::translate("CommandLine",
                                                   "adjust shows the contrast on the terminal and "
                                                   "takes no --json; read prints it as JSON.");
        return parsed;
    }
    // From here on each check runs only while error is empty, so the first message is kept. The
    // missing port comes after operands and numbers: "write 99" without a port is told about the
    // 99.
    parsed.error = CheckOperands(line, r.positional);
    if (parsed.error.isEmpty()) {
        parsed.error = ReadNumbers(r, line);
    }
    if (parsed.error.isEmpty() && line.port.isEmpty()) {
        parsed.error =
            QCoreApplication::translate("CommandLine",
                                        "The command needs the port the phone is on: --port "
                                        "DEVICE (COM1 to COM4, or a device such as "
                                        "/dev/ttyUSB0).");
    }
    if (parsed.error.isEmpty()) {
        // Compares names alone; two names for one file, such as a link, pass here and are caught
        // when CommandRun::Prepare asks again with SameFile.
        parsed.error = FileClash(line, SameName);
    }
    return parsed;
}

// same must answer false for empty paths: a file not asked for is an empty text here, and with
// neither --save nor --trace given the first test would otherwise report a clash. The restore file
// is likewise empty for every command but restore.
QString FileClash(const CommandLine& line,
                  const std::function<bool(const QString&, const QString&)>& same) {
    if (same(line.saveFile, line.traceFile) || same(line.saveFile, line.restoreFile)) {
        return QCoreApplication::translate("CommandLine",
                                           "--save names the file %1, which the command uses "
                                           "already; save the block to a file of its own.")
            .arg(line.saveFile);
    }
    // The trace is begun before the file to restore is read: it would overwrite the block.
    if (same(line.traceFile, line.restoreFile)) {
        return QCoreApplication::translate("CommandLine",
                                           "--trace names the file %1, which holds the block to "
                                           "restore; give the trace a file of its own.")
            .arg(line.traceFile);
    }
    return {};
}

// Guesses from single arguments without parsing the line, so a faulty command line still gets its
// message from the console. "--port COM1" gives false and opens the window; "--port COM1 --json"
// gives true, and ParseCommandLine then explains that --json goes with a command.
bool WantsConsole(const QStringList& arguments) {
    if (arguments.size() > 1 && !arguments[1].startsWith(QLatin1Char('-'))) {
        return true;  // a command, or a mistyped one that the console explains
    }
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Finds a command behind other options, as in "-platform offscreen read", where the first
        // argument begins with a dash.
        if (CommandNamed(a)) {
            return true;
        }
        // Cut at "=" as ReadArguments does, so "--save=b.json" is recognised as --save.
        const QString key = a.startsWith(QLatin1String("--")) ? a.section('=', 0, 0) : a;
        const KnownOption* option = FindOption(key);
        if (option && (kCommandOnly.contains(QLatin1String(option->name)) || Is(option, "help") ||
                       Is(option, "version"))) {
            return true;
        }
    }
    return false;
}

QString ProgramVersion() {
    // The macro must expand to a quoted string, as QStringLiteral takes nothing else.
    return QStringLiteral(VELMORA_VERSION);
}

QString ProgramAndVersion() {
    return QStringLiteral("Velmora %1").arg(ProgramVersion());
}

// Ends the line for printing; a trace is given ProgramAndVersion, without the line end.
QString VersionText() {
    return ProgramAndVersion() + QLatin1Char('\n');
}

namespace {

// Lays text out in lines of at most kHelpColumns characters: the first begun with first,
// the others indented by indent blanks. A word longer than a line stands alone.
QString Wrapped(const QString& text, const QString& first, int indent) {
    QString out;
    // first brings its own indent or label, which is not a word: the first word is joined to it
    // without a further blank.
    QString line = first;
    bool lineHasWord = false;
    // Runs of blanks become one. Only blanks separate words, so a line end inside text would be
    // counted as part of a word and upset the widths.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the blank before the word: on a line of 74 characters a word of 4 fits (79),
        // one of 5 (80) starts a new line. Without the test of lineHasWord, a word that is too
        // long would leave an empty line before it.
        if (lineHasWord && line.size() + 1 + word.size() > kHelpColumns) {
            out += line + QLatin1Char('\n');
            line = QString(indent, QLatin1Char(' '));
            lineHasWord = false;
        }
        if (lineHasWord) {
            line += QLatin1Char(' ');
        }
        line += word;
        lineHasWord = true;
    }
    return out + line + QLatin1Char('\n');
}

// A paragraph under its heading, indented by two blanks.
QString Section(const QString& heading, const QString& text) {
    // The leading line end makes a blank line between sections, provided that the text before ends
    // its own line, as Wrapped does. The two blanks passed as first must match kCodeIndent, or the
    // first line would stand out from the rest.
    return QLatin1Char('\n') + heading + QLatin1Char('\n') +
           Wrapped(text, QStringLiteral("  "), kCodeIndent);
}

// Lists the codes in the order of kExitCodes, so a code added there shows up in the help without a
// change here.
QString ExitCodesSection() {
    QString out = QLatin1Char('\n') + QCoreApplication::translate("CommandLine", "Exit codes:") +
                  QLatin1Char('\n');
    for (const ExitCode code : kExitCodes) {
        const QString number = QString(kCodeIndent, QLatin1Char(' ')) + QString::number(code);
        // The padded number serves as the first line's start, and further lines are indented by
        // the same seven columns, so a long meaning stays in its own column.
        out += Wrapped(QCoreApplication::translate("ExitCode", ExitMeaning(code)),
                       number.leftJustified(kMeaningIndent), kMeaningIndent);
    }
    return out;
}

}  // namespace

QString HelpText() {
    // This first part is laid out by hand and does not pass through Wrapped, so its lines,
    // translated ones too, must keep to 79 characters by themselves. Each arg() fills the lowest
    // number still open, so the calls must stay in the order of %1 to %5, wherever these stand in
    // the text: %4, the longest wait, appears before %2, its default. The sections after it are
    // filled in before they are wrapped, so their line widths count the real numbers.
    return QCoreApplication::translate(
               "CommandLine",
               "Usage: velmora [--port <DEVICE>] [--trace <FILE>]\n"
               "       velmora read --port <DEVICE> [options]\n"
               "       velmora write VALUE --port <DEVICE> [options]\n"
               "       velmora restore FILE --port <DEVICE> [options]\n"
               "\n"
               "Sets the display contrast of a phone on a serial data cable. Without a\n"
               "command, opens the window. The commands boot the phone as the window does\n"
               "(switch it on when asked), need no display, print data on stdout and progress\n"
               "on stderr, and take the phone out of its service mode before they end.\n"
               "\n"
               "Commands:\n"
               "  read           Prints the contrast (0 to %1) stored in the phone.\n"
               "                   velmora read --port /dev/ttyUSB0\n"
               "  write VALUE    Shows VALUE on the phone, stores it, and reads the block back\n"
               "                 to check it; exit 0 only when the check matched.\n"
               "                   velmora write 42 --port /dev/ttyUSB0 --save before.json\n"
               "  restore FILE   Writes a block saved with --save back whole, and checks it.\n"
               "                   velmora restore before.json --port /dev/ttyUSB0\n"
               "\n"
               "Options:\n"
               "  --port <DEVICE>    The port: COM1 to COM4, or a device path. With the window:\n"
               "                     adds DEVICE to the port chooser and selects it.\n"
               "  --save <FILE>      Saves the block as read, before anything is written\n"
               "                     (see Saved blocks below).\n"
               "  --json             One JSON object on stdout instead of the bare value, on a\n"
               "                     failure too (see JSON below).\n"
               "  --wait <SECONDS>   How long to wait for the phone to be switched on: 1 to\n"
               "                     %4 (default %2).\n"
               "  --retries <N>      Rounds of retries when a request keeps failing: 0 to %5\n"
               "                     (default %3); then the command gives up. A write never\n"
               "                     skips a part of the block. A request the phone sends\n"
               "                     nothing back to is not retried: a phone that falls\n"
               "                     silent is reported within 30 s.\n"
               "  -q, --quiet        No progress on stderr; errors still go there.\n"
               "  --trace <FILE>     Writes a trace of the line to FILE (window too).\n"
               "  -h, --help         Shows this help.\n"
               "  -v, --version      Shows the version.\n")
               .arg(kMaxContrast)
               .arg(kDefaultWaitSeconds)
               .arg(kDefaultRetries)
               .arg(kMaxWaitSeconds)
               .arg(kMaxRetries) +
           Section(QCoreApplication::translate("CommandLine", "Live contrast in a terminal:"),
                   QCoreApplication::translate(
                       "CommandLine",
                       "velmora adjust --port <DEVICE> [--save, --trace, --wait, --retries, -q] "
                       "boots the phone as the other commands do, reads the contrast and shows "
                       "it full-screen; every change goes to the phone's display at once. "
                       "Left/Right and Up/Down change it by 1, PageUp/PageDown by 5, Home/End "
                       "set 0 and %1, digits and Enter set a value; w writes it and reads it "
                       "back, u goes back to the value read; q, Escape or Ctrl+C leave (asking "
                       "first about a value not written) and take the phone out of its service "
                       "mode. It prints the contrast the phone keeps; Ctrl+C ends with 130. It "
                       "needs a terminal (over SSH: ssh -t), not TERM=dumb, and takes no "
                       "--json.")
                       .arg(kMaxContrast)) +
           ExitCodesSection() +
           Section(QCoreApplication::translate("CommandLine", "JSON:"),
                   QCoreApplication::translate(
                       "CommandLine",
                       "--json prints one object on one line, its keys in alphabetical order: "
                       "attr (the block's attribute, in hexadecimal), block (its number), "
                       "contrast (its first byte), data (its bytes, in hexadecimal), port, "
                       "verified (read back and matched) and written (a write was committed). "
                       "A failure prints error (the message on stderr), exit (the exit code) "
                       "and meaning (what the code means, in English) besides port, verified "
                       "and written, and the block's keys once the phone handed the block out "
                       "whole: as it did last.")) +
           Section(QCoreApplication::translate("CommandLine", "Saved blocks:"),
                   QCoreApplication::translate(
                       "CommandLine",
                       "--save writes one JSON object, keys in alphabetical order: attr, "
                       "block, data (bytes in hexadecimal), format (\"velmora-block\"), info "
                       "(the phone's answer to the info request), port, saved (the time, UTC), "
                       "size and version (1). restore takes only such a file, a regular file "
                       "whose contrast (its first data byte) is 0 to %1 and whose block, size "
                       "and attribute are the phone's.")
                       .arg(kMaxContrast)) +
           Section(QCoreApplication::translate("CommandLine", "Language:"),
                   QCoreApplication::translate(
                       "CommandLine",
                       "The messages and this help speak the first language of LANGUAGE (a "
                       "list such as de:en) that Velmora has, otherwise the one of LC_ALL, "
                       "LC_MESSAGES or LANG; English where none is translated and in the C "
                       "locale (LANGUAGE=en gives English). The data on stdout and --json's "
                       "keys do not change with the language.")) +
           QLatin1Char('\n') +
           QCoreApplication::translate("CommandLine", "More in the manual page: man velmora") +
           QLatin1Char('\n');
}

}  // namespace velmora
