// Reading the program's arguments: the commands, their options and every usage error.
#include "console/command_line.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "console/exit_codes.h"

namespace velmora {
namespace {

// Word lists become argument lists here, go through ParseCommandLine, WantsConsole or
// WithoutToolkitOptions, and are judged on the command, options or error that come back. Args puts
// the program's name first, so the tables hold just what a user types after it. Routing is tested
// apart from parsing because it decides whether the console or the window gets the arguments,
// mistyped ones included. The help text and the manual page are then held against kExitCodes,
// kMaxWaitSeconds and kMaxRetries, so a changed code or bound shows up wherever the documentation
// lags behind.
QStringList Args(const std::vector<const char*>& words) {
    QStringList list{QStringLiteral("velmora")};
    for (const char* w : words) {
        list << QString::fromUtf8(w);
    }
    return list;
}

TEST(CommandLineParse, NoArgumentsOpenTheWindowWithTheDefaults) {
    const ParsedCommandLine p = ParseCommandLine(Args({}));
    ASSERT_TRUE(p.Ok()) << p.error.toStdString();
    EXPECT_EQ(p.line.command, Command::Window);
    // An empty port is fine for the window, while the same omission after read is the usage error
    // of the NoPort row below.
    EXPECT_TRUE(p.line.port.isEmpty());
    EXPECT_EQ(p.line.waitSeconds, 60);
    EXPECT_EQ(p.line.retries, 2);
    EXPECT_FALSE(p.line.json);
    EXPECT_FALSE(p.line.quiet);
}

TEST(CommandLineParse, EveryCommandWithItsOptionsInAnyOrder) {
    // Options stand before, between and after the command and its value, with a value given both
    // as the next word and after "=". The parser therefore cannot expect the command first, nor
    // take the "5" of --wait for the contrast.
    const ParsedCommandLine w = ParseCommandLine(
        Args({"--wait", "5", "write", "--port=/dev/pts/3", "42", "--save", "before.json", "--json",
              "-q", "--retries", "0", "--trace", "line.txt"}));
    ASSERT_TRUE(w.Ok()) << w.error.toStdString();
    EXPECT_EQ(w.line.command, Command::Write);
    EXPECT_EQ(w.line.value, 42);
    EXPECT_EQ(w.line.port, QStringLiteral("/dev/pts/3"));
    EXPECT_EQ(w.line.saveFile, QStringLiteral("before.json"));
    EXPECT_EQ(w.line.traceFile, QStringLiteral("line.txt"));
    // 5 and 0 differ from the defaults 60 and 2, so these two checks fail if an option is accepted
    // but its number is dropped. Zero retries is a legal setting, unlike a wait of zero.
    EXPECT_EQ(w.line.waitSeconds, 5);
    EXPECT_EQ(w.line.retries, 0);
    EXPECT_TRUE(w.line.json);
    EXPECT_TRUE(w.line.quiet);

    const ParsedCommandLine r = ParseCommandLine(Args({"read", "--port", "COM1"}));
    ASSERT_TRUE(r.Ok()) << r.error.toStdString();
    EXPECT_EQ(r.line.command, Command::Read);
    EXPECT_EQ(r.line.port, QStringLiteral("COM1"));

    // After "--" a word is an operand even if it begins with a dash, which is the way to name such
    // a file. The port has to come before it, or it would be an operand too.
    const ParsedCommandLine s =
        ParseCommandLine(Args({"restore", "--port", "COM2", "--", "-odd name.json"}));
    ASSERT_TRUE(s.Ok()) << s.error.toStdString();
    EXPECT_EQ(s.line.command, Command::Restore);
    EXPECT_EQ(s.line.restoreFile, QStringLiteral("-odd name.json"));
}

TEST(CommandLineParse, ContrastValuesAtTheEdgesAreTaken) {
    // Both ends of the range are legal, and leading zeros are allowed: "007" is read in base ten
    // as 7. The nearest refused values, 64 and -1, are among the usage errors.
    for (const char* value : {"0", "63", "007"}) {
        const ParsedCommandLine p = ParseCommandLine(Args({"write", value, "--port", "COM1"}));
        ASSERT_TRUE(p.Ok()) << value << ": " << p.error.toStdString();
        EXPECT_EQ(p.line.value, QString::fromLatin1(value).toInt()) << value;
    }
}

TEST(CommandLineParse, WindowTakesThePortAndTheTrace) {
    const ParsedCommandLine p = ParseCommandLine(Args({"--trace", "t.txt", "--port", "/dev/x"}));
    ASSERT_TRUE(p.Ok()) << p.error.toStdString();
    EXPECT_EQ(p.line.command, Command::Window);
    EXPECT_EQ(p.line.port, QStringLiteral("/dev/x"));
    EXPECT_EQ(p.line.traceFile, QStringLiteral("t.txt"));
}

TEST(CommandLineParse, HelpAndVersionWinOverEverythingElse) {
    // The value 99 is out of range and the port is missing, yet help is still the command. An
    // early return on the first error would break this, as it would for the unknown option before
    // --version.
    EXPECT_EQ(ParseCommandLine(Args({"write", "99", "--help"})).line.command, Command::Help);
    EXPECT_EQ(ParseCommandLine(Args({"-h"})).line.command, Command::Help);
    EXPECT_EQ(ParseCommandLine(Args({"--bogus", "--version"})).line.command, Command::Version);
    EXPECT_EQ(ParseCommandLine(Args({"-v"})).line.command, Command::Version);
}

struct UsageCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores; googletest rejects other names.
    const char* name;
    std::vector<const char*> args;
    const char* says;  // a part of the message
};

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, AreRefusedWithAReason) {
    const UsageCase& c = GetParam();
    const ParsedCommandLine p = ParseCommandLine(Args(c.args));
    // An assertion that ends the test here, since an accepted line has no message worth comparing.
    ASSERT_FALSE(p.Ok());
    // Just a fragment is compared, so the rest of a message can be reworded freely; the fragments
    // that quote the bad word hold the parser to repeating it as typed.
    EXPECT_TRUE(p.error.contains(QString::fromUtf8(c.says))) << p.error.toStdString();
}

// A row with a known command gives --port X unless the port itself is at fault, so the
// missing-port error cannot hide the one under test. The value rows rule out a lenient number
// conversion: a sign, a hex prefix, a fraction, a blank and a number too big for 32 bits are each
// refused. "./b.json" and "sub/../b.json" both mean b.json, so clashes between files must be found
// by path and not by comparing the words.
INSTANTIATE_TEST_SUITE_P(
    CommandLineParse, UsageErrors,
    ::testing::Values(
        UsageCase{"ValueAboveTheRange", {"write", "64", "--port", "X"}, "from 0 to 63, not \"64\""},
        UsageCase{"NegativeValue", {"write", "-1", "--port", "X"}, "not \"-1\""},
        UsageCase{"SignedValue", {"write", "+5", "--port", "X"}, "not \"+5\""},
        UsageCase{"HexValue", {"write", "0x10", "--port", "X"}, "not \"0x10\""},
        UsageCase{"FractionValue", {"write", "5.0", "--port", "X"}, "not \"5.0\""},
        UsageCase{"ValueWithBlank", {"write", " 5", "--port", "X"}, "not \" 5\""},
        UsageCase{"HugeValue", {"write", "99999999999", "--port", "X"}, "not \"99999999999\""},
        UsageCase{"NoValue", {"write", "--port", "X"}, "needs the contrast VALUE"},
        UsageCase{"NoPort", {"read"}, "--port DEVICE"},
        UsageCase{"NoRestoreFile", {"restore", "--port", "X"}, "needs the FILE"},
        UsageCase{"ExtraOperand", {"read", "5", "--port", "X"}, "Unexpected argument \"5\""},
        UsageCase{"UnknownCommand", {"reed", "--port", "X"}, "Unknown command \"reed\""},
        UsageCase{"UnknownOption", {"read", "--port", "X", "--fast"}, "Unknown option --fast"},
        UsageCase{"OptionTwice", {"read", "--port", "X", "--port", "Y"}, "--port is given twice"},
        UsageCase{"OptionWithoutValue", {"read", "--port"}, "--port needs a value"},
        UsageCase{"EmptyValue", {"read", "--port="}, "not an empty text"},
        UsageCase{"FlagWithValue", {"read", "--port", "X", "--json=yes"}, "--json takes no value"},
        UsageCase{"WaitZero", {"read", "--port", "X", "--wait", "0"}, "--wait takes"},
        UsageCase{"WaitWords", {"read", "--port", "X", "--wait", "soon"}, "not \"soon\""},
        UsageCase{"WaitTooLong", {"read", "--port", "X", "--wait", "86401"}, "--wait takes"},
        UsageCase{"RetriesNegative", {"read", "--port", "X", "--retries", "-1"}, "--retries"},
        UsageCase{"RetriesTooMany", {"read", "--port", "X", "--retries", "101"}, "from 0 to 100"},
        UsageCase{"JsonWithoutCommand", {"--json"}, "--json goes with a command"},
        UsageCase{"SaveWithoutCommand", {"--port", "X", "--save", "f"}, "--save goes with"},
        UsageCase{"QuietWithoutCommand", {"-q"}, "--quiet goes with"},
        UsageCase{"SaveOverTheRestoredFile",
                  {"restore", "b.json", "--port", "X", "--save", "b.json"},
                  "uses already"},
        UsageCase{"SaveOverTheRestoredFileByAnotherPath",
                  {"restore", "b.json", "--port", "X", "--save", "./b.json"},
                  "uses already"},
        UsageCase{"SaveOverTheTrace",
                  {"read", "--port", "X", "--save", "t", "--trace", "t"},
                  "uses already"},
        UsageCase{"TraceOverTheRestoredFile",
                  {"restore", "b.json", "--port", "X", "--trace", "sub/../b.json"},
                  "--trace names the file sub/../b.json, which holds the block to restore"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineRouting, CommandsAndConsoleOptionsGoToTheConsoleWindowOptionsDoNot) {
    struct Row {
        std::vector<const char*> args;
        bool console;
    };
    // The window is the default, and a command or a console-only option anywhere in the line
    // changes that. A line such as a lone --json goes to the console although parsing will refuse
    // it, so that the error can be printed there. The X after --port is a value and must not be
    // taken for a mistyped command.
    const Row rows[] = {
        {{}, false},
        {{"--port", "/dev/pts/3"}, false},
        {{"--trace", "t.txt", "--port", "X"}, false},
        // The window system's own options and their values are the window's.
        {{"-platform", "offscreen", "--port", "X"}, false},
        {{"read", "--port", "X"}, true},
        {{"--port", "X", "write", "5"}, true},
        {{"reed"}, true},  // a mistyped command is explained without a window system
        {{"--help"}, true},
        {{"--port", "X", "--version"}, true},
        {{"--json"}, true},
        {{"--save=f"}, true},
    };
    for (const Row& r : rows) {
        const QStringList args = Args(r.args);
        EXPECT_EQ(WantsConsole(args), r.console) << args.join(' ').toStdString();
    }
}

// Before the window starts, the toolkit's options are taken out so that the program's own
// can be judged without a window system; a double-dash option nobody knows is kept for
// ParseCommandLine to name.
TEST(CommandLineRouting, TheToolkitsOptionsAreLeftToTheToolkit) {
    struct Row {
        std::vector<const char*> args;
        // What should remain, in the original order and without the program's name.
        std::vector<const char*> kept;
    };
    // Removal has to know which options take a value: -platform takes the next word with it,
    // -style=fusion carries its own, and -reverse has none. So "--port" after -stylesheet goes as
    // that option's value, while "-5" after --port stays as the program's. Nothing after "--" is
    // touched.
    const Row rows[] = {
        {{"-platform", "xcb", "--port", "X"}, {"--port", "X"}},
        {{"--platform", "xcb", "-style=fusion", "--trace", "t"}, {"--trace", "t"}},
        {{"-reverse", "-display", ":1", "-nograb"}, {}},
        {{"-stylesheet", "--port"}, {}},  // the stylesheet's file, oddly named
        {{"--bogus", "-platform", "xcb"}, {"--bogus"}},
        {{"--port", "-5"}, {"--port", "-5"}},
        {{"--", "-platform"}, {"--", "-platform"}},
    };
    for (const Row& r : rows) {
        // Both sides go through Args, so this also checks that the program's name survives the
        // removal.
        EXPECT_EQ(WithoutToolkitOptions(Args(r.args)), Args(r.kept))
            << Args(r.args).join(' ').toStdString();
    }
    // The two steps chained as at a window start: stripping the toolkit's words must not alter the
    // message about the unknown option.
    EXPECT_EQ(ParseCommandLine(WithoutToolkitOptions(Args({"-platform", "xcb", "--bogus"}))).error,
              ParseCommandLine(Args({"--bogus"})).error);
}

TEST(CommandLineHelp, ListsEachCommandWithAnExampleAndTheExitCodes) {
    const QString help = HelpText();
    for (const char* part :
         {"velmora read --port /dev/ttyUSB0",
          "velmora write 42 --port /dev/ttyUSB0 --save before.json",
          "velmora restore before.json --port /dev/ttyUSB0", "--port <DEVICE>", "--trace <FILE>",
          "\n  64   the command line is wrong", "\n  130  interrupted"}) {
        EXPECT_TRUE(help.contains(QString::fromUtf8(part))) << part;
    }
    EXPECT_EQ(VersionText(), QStringLiteral("Velmora 1.0\n"));
}

// What a script needs from --help: every exit code the program ends with and what it means,
// the keys of --json's object and of the saved file, the ranges --wait and --retries take
// (the parser's own bounds), and how the language is chosen.
TEST(CommandLineHelp, GivesTheExitCodesTheJsonKeysTheRangesAndTheLanguage) {
    const QString help = HelpText();
    // The codes as the manual page lists them; each one in --help with its meaning.
    struct Code {
        int code;
        const char* says;
    };
    // Kept by hand and apart from kExitCodes, so a new exit code needs a row here as well. The
    // texts are fragments of what ExitMeaning returns.
    const Code codes[] = {
        {0, "done"},
        {64, "command line is wrong"},
        {65, "file to restore cannot be used"},
        {69, "no phone answered"},
        {70, "fault of the program"},
        {73, "--save or --trace file cannot be written"},
        {74, "port cannot be opened"},
        {76, "phone's answers failed"},
        {77, "no permission"},
        {130, "SIGHUP"},
    };
    for (const Code& c : codes) {
        const QString meaning = QString::fromLatin1(ExitMeaning(c.code));
        EXPECT_TRUE(meaning.contains(QLatin1String(c.says))) << c.code;
        // Rebuilds the start of a help line. The newline, two spaces and "64" make 5 characters,
        // padded to 8, so meanings line up whether the code has one, two or three digits. Just the
        // first three words of the meaning follow, which leaves the help free to wrap the rest.
        const QString entry = QStringLiteral("\n  %1").arg(c.code).leftJustified(8) +
                              meaning.section(QLatin1Char(' '), 0, 2);
        EXPECT_TRUE(help.contains(entry)) << entry.toStdString();
    }
    // And no code the program has is left out of the list.
    for (const ExitCode code : kExitCodes) {
        // The loop above goes from this table to the help; this one goes from the program's codes
        // to the table, so neither can hold a code the other lacks unnoticed.
        EXPECT_TRUE(std::any_of(std::begin(codes), std::end(codes),
                                [code](const Code& c) { return c.code == code; }))
            << code << " is not in the documented list";
        // The blank after the number keeps a short code from matching the start of a longer one.
        EXPECT_TRUE(help.contains(QStringLiteral("\n  %1 ").arg(code))) << code;
    }
    // An unknown code gives an empty string and not a null pointer, which this comparison would
    // tell apart.
    EXPECT_STREQ(ExitMeaning(1), "");

    for (const char* key :
         {"attr", "block", "contrast", "data", "port", "verified", "written", "error", "exit",
          "meaning", "format", "info", "saved", "size", "version", "velmora-block"}) {
        // Word boundaries keep a key from being found inside a longer word, such as "size" in
        // "resize".
        EXPECT_TRUE(help.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(key)))) << key;
    }
    // The first range includes the help's line break and indent, so rewrapping that paragraph
    // means changing this string too.
    for (const QString& range :
         {QStringLiteral("1 to\n                     %1").arg(kMaxWaitSeconds),
          QStringLiteral("0 to %1").arg(kMaxRetries)}) {
        EXPECT_TRUE(help.contains(range)) << range.toStdString();
    }
    // The bounds are the parser's.
    const auto parses = [](const char* option, int value) {
        // The rest of the line is a valid read, so the result depends on the one option and its
        // number. Trying each limit and the number after it shows that the documented constants
        // are the ones enforced.
        return ParseCommandLine(QStringList({"velmora", "read", "--port", "COM1",
                                             QString::fromLatin1(option), QString::number(value)}))
            .Ok();
    };
    EXPECT_TRUE(parses("--wait", kMaxWaitSeconds));
    EXPECT_FALSE(parses("--wait", kMaxWaitSeconds + 1));
    EXPECT_TRUE(parses("--retries", kMaxRetries));
    EXPECT_FALSE(parses("--retries", kMaxRetries + 1));
    // The semicolon matters in "LANG;": without it the text would already be found in "LANGUAGE".
    for (const char* part : {"LANGUAGE", "de:en", "LC_ALL", "LC_MESSAGES", "LANG;"}) {
        EXPECT_TRUE(help.contains(QLatin1String(part))) << part;
    }
}

// The manual page says what --help says: each exit code the program has with its meaning, the
// keys of --json's object, the ranges of --wait and --retries, and the language's variables.
TEST(ManualPage, DocumentsTheExitCodesTheJsonKeysTheRangesAndTheLanguage) {
    // VELMORA_SOURCE_DIR must be a string literal, as it is joined to the path at compile time.
    // The page's template is read from the source tree, which therefore has to be there when the
    // test runs.
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/packaging/man/velmora.1.in"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString page = QString::fromUtf8(file.readAll());
    // Cuts out one section, from its heading up to the next, so a word elsewhere on the page
    // cannot satisfy a check. The search for the end starts one character on, or it would find the
    // same heading again. A missing section gives an empty string, and the checks on it fail by
    // name.
    const auto section = [&page](const char* name) {
        const qsizetype start = page.indexOf(QStringLiteral("\n.SH %1\n").arg(name));
        const qsizetype end = page.indexOf(QLatin1String("\n.SH "), start + 1);
        return start < 0 ? QString() : page.mid(start, end - start);
    };
    const QString exitStatus = section("EXIT STATUS");
    for (const ExitCode code : kExitCodes) {
        // ".TP", ".B 74", then the line that says what it means.
        const QRegularExpression entry(QStringLiteral("\\.TP\\n\\.B %1\\n[^.\\n]").arg(code));
        // The line after the code must begin with something other than a dot or a line end, so an
        // entry followed directly by another macro counts as having no meaning.
        EXPECT_TRUE(entry.match(exitStatus).hasMatch()) << code << " has no entry of its own";
    }
    const QString json = section("JSON OUTPUT");
    for (const char* key : {"attr", "block", "contrast", "data", "port", "verified", "written",
                            "error", "exit", "meaning"}) {
        // The key must fill its whole line as a tagged entry; a mention in running text is not
        // enough.
        EXPECT_TRUE(json.contains(QStringLiteral("\n.TP\n.B %1\n").arg(key))) << key;
    }
    const QString saved = section("SAVED BLOCKS");
    for (const char* key :
         {"attr", "block", "data", "format", "info", "port", "saved", "size", "version"}) {
        // Here the keys are looked for as JSON writes them, quoted and with a colon, so the
        // section has to show a sample of the file.
        EXPECT_TRUE(saved.contains(QStringLiteral("\"%1\":").arg(key))) << key;
    }
    const QString options = section("OPTIONS");
    EXPECT_TRUE(options.contains(QStringLiteral("from 1 to %1").arg(kMaxWaitSeconds)));
    EXPECT_TRUE(options.contains(QStringLiteral("from 0 to %1").arg(kMaxRetries)));
    const QString environment = section("ENVIRONMENT");
    for (const char* variable : {".B LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        EXPECT_TRUE(environment.contains(QLatin1String(variable))) << variable;
    }
}

}  // namespace
}  // namespace velmora
