/*
 * Turns the program's arguments into PhoneSettings, or into a message to show instead.
 * ParseCommandLine registers the plain options and one option for each row of kFaultOptions,
 * parses once, then checks in turn for parse errors, a request for help and stray arguments before
 * it reads values. Plain numbers go through ReadNumber, while ParseSwitchOff and ParseStepFault
 * read the texts that name a step. The results gather in a local PhoneSettings that is copied to
 * the caller at the very end, so an error or a help request leaves the caller's settings as they
 * were.
 */
#include "command_line.h"

#include <QCommandLineParser>

namespace velmora::phone {

namespace {

constexpr int kMaxPercent = 100;

// The help is asked for before any application exists, so the parser does not know the
// program's name: the usage line is the program's own.
const char kUsage[] = "Usage: velmora-phone [options]\n";

const char kDescription[] =
    "velmora-phone, the virtual phone of Velmora: plays a phone on a\n"
    "pseudo-terminal, so that Velmora can be tried, shown and tested without a\n"
    "phone. Prints the device to give to `velmora --port` as the first line on\n"
    "stdout, then plays the boot ROM (probe 55, answer A0, upload of the loader,\n"
    "A5) and the service-mode loader (info, speed change to 115200, live contrast,\n"
    "block read and write, quit) on a store of parameter blocks. Ends on SIGTERM,\n"
    "SIGINT or SIGHUP, saving the store; SIGUSR1 switches the phone off and on\n"
    "(back to the boot ROM).";

// Appended after the parser's own help text, which ends with the option list; the empty first line
// sets it apart from that list.
const char kEpilog[] =
    "\n"
    "Steps a misbehaviour is aimed at: boot, info, speed, contrast, block-info,\n"
    "  block-data, write-info, write-data, commit\n"
    "COUNT limits a misbehaviour to the first COUNT requests of its step (all by\n"
    "default); options may be given more than once. A spoiled speed reply leaves the\n"
    "phone at 57600.\n"
    "\n"
    "Store file: one block a line, \"block 5007 attr 00 data 20 01 02 ...\" (number in\n"
    "decimal, bytes in hexadecimal; # starts a comment). Without one, block 5007\n"
    "holds 45 bytes: 20, then 01 to 2C, attribute 00.\n"
    "\n"
    "Trace file: one event a line, times in CLOCK_MONOTONIC nanoseconds:\n"
    "  <ns> rx <baud> <hex bytes>       bytes from the program\n"
    "  <ns> tx <baud> <hex bytes>       bytes to the program\n"
    "  <ns> req <Name> [key=value ...]  a request understood (Probe, Upload,\n"
    "                                   InfoQuery, SpeedQuery, SetContrastQuery,\n"
    "                                   BlockInfoQuery, BlockDataQuery,\n"
    "                                   WBlockInfoQuery, WBlockDataQuery,\n"
    "                                   WBlockOKQuery, QuitQuery)\n"
    "  <ns> note <text>                 garbage, refusals, changes of mode\n"
    "\n"
    "Exit codes: 0 after a signal or (with --exit-on-quit) the quit request; 1 when\n"
    "the phone cannot be set up (pseudo-terminal, trace, store, link); 2 for a wrong\n"
    "command line. More in the manual page: man velmora-phone\n";

// One option that makes the phone misbehave. Its name is not kept here: FaultName derives it from
// fault, both when the option is registered and when its values are read, so the two cannot
// differ.
struct FaultOption {
    Fault fault;
    const char* valueName;
    const char* help;
};

// Drives registration and reading alike, so a new row is enough for ParseCommandLine to offer the
// option and pass its values to ParseStepFault. The row order is also the order in which the
// faults are collected.
constexpr FaultOption kFaultOptions[] = {
    {Fault::Silent, "STEP[:COUNT]", "No answer at a step; the request is not acted on."},
    {Fault::WrongKind, "STEP[:COUNT]", "Replies with a wrong frame kind."},
    {Fault::WrongCmd, "STEP[:COUNT]", "Replies with a wrong command byte."},
    {Fault::WrongTrailer, "STEP[:COUNT]",
     "Replies whose last byte is wrong (the trailer of block replies, the AA of the info "
     "reply; the command byte of the four-byte contrast reply)."},
    {Fault::WrongCheck, "STEP[:COUNT]",
     "Replies with a wrong header check; the rest of the frame follows 20 ms later."},
    {Fault::Short, "STEP[:COUNT]",
     "Truncated but well-formed replies: block info without attribute and size high byte, "
     "half the data asked for, echoes without the block number, info and speed replies of "
     "their command byte alone."},
    {Fault::StopAfter, "STEP:BYTES[:COUNT]", "Replies that stop after BYTES bytes."},
    {Fault::Busy, "STEP:N[:COUNT]",
     "N busy replies (code 50) before the real one, to write-info, write-data or commit."},
    {Fault::Forget, "commit[:COUNT]",
     "The commit is answered as done, but the block is not stored (a flash that fails "
     "silently)."},
};

QCommandLineOption FaultCommandOption(const FaultOption& option) {
    return QCommandLineOption(FaultName(option.fault), QString::fromLatin1(option.help),
                              QString::fromLatin1(option.valueName));
}

// An option that was not given counts as success and leaves out untouched, so the caller's default
// stands. Both limits are allowed values: with 0 to 100, "100" passes, while "101" or "ten" fills
// message and returns false, again without touching out.
bool ReadNumber(const QCommandLineParser& parser, const QString& name, int least, int most,
                int& out, QString& message) {
    if (!parser.isSet(name)) {
        return true;
    }
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < least || value > most) {
        // The user's text goes in last: a %1 inside it would be taken for a place marker by a
        // later arg.
        message = QStringLiteral("--%1 takes a number from %2 to %3, not \"%4\".")
                      .arg(name)
                      .arg(least)
                      .arg(most)
                      .arg(parser.value(name));
        return false;
    }
    out = value;
    return true;
}

}  // namespace

// The first entry of arguments must be the program's name, as parse skips it. Help and Error leave
// their text in message.
CommandLine ParseCommandLine(const QStringList& arguments, PhoneSettings& settings,
                             QString& message) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    // Lets a long name follow a single dash: -quiet is read as --quiet, not as the run of letters
    // -q -u -i -e -t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();

    const QString link = QStringLiteral("link");
    const QString trace = QStringLiteral("trace");
    const QString store = QStringLiteral("store");
    const QString exitOnQuit = QStringLiteral("exit-on-quit");
    const QString quiet = QStringLiteral("quiet");
    const QString probes = QStringLiteral("probes");
    const QString noConfirm = QStringLiteral("no-confirm");
    const QString endOfRead = QStringLiteral("end-of-read");
    const QString busyGap = QStringLiteral("busy-gap");
    const QString pace = QStringLiteral("pace");
    const QString noise = QStringLiteral("noise");
    const QString seed = QStringLiteral("seed");
    const QString window = QStringLiteral("window");
    const QString commitPartial = QStringLiteral("commit-partial");
    const QString offAt = QStringLiteral("off-at");

    // An entry with a third string takes a value, named by that string in the help; an entry with
    // two is a flag, read with isSet. The defaults in the help are only text: those in force are
    // the initial values in PhoneSettings, so a change there must be made here too.
    parser.addOptions({
        {link,
         QStringLiteral("Also make a symbolic link to the device at PATH, print it "
                        "instead of the device, and remove it at the end."),
         QStringLiteral("PATH")},
        {trace, QStringLiteral("Write a trace of every byte and request to FILE."),
         QStringLiteral("FILE")},
        {store,
         QStringLiteral("Keep the parameter blocks in FILE: read at start (made with "
                        "the default block when missing), saved on every committed "
                        "write and at the end."),
         QStringLiteral("FILE")},
        {exitOnQuit, QStringLiteral("End after the quit request.")},
        {quiet, QStringLiteral("Report nothing on stderr but errors.")},
        {probes,
         QStringLiteral("The boot ROM answers only the Nth probe after switching on, "
                        "and later ones (default 1)."),
         QStringLiteral("N")},
        {noConfirm, QStringLiteral("The boot ROM takes the upload but does not confirm it.")},
        {endOfRead, QStringLiteral("A block read ends with code 32 after N chunks."),
         QStringLiteral("N")},
        {busyGap,
         QStringLiteral("Time between busy replies, and before the real reply "
                        "(default 50)."),
         QStringLiteral("MS")},
        {pace, QStringLiteral("Bytes take their time on the line both ways: 10 bits a byte "
                              "at the speed in force.")},
        {noise,
         QStringLiteral("Line noise: a random byte before each byte sent, with "
                        "PERCENT chance."),
         QStringLiteral("PERCENT")},
        {seed, QStringLiteral("Seed of the noise (default 1)."), QStringLiteral("N")},
        {commitPartial,
         QStringLiteral("A commit of a write with bytes missing stores the block as the phone "
                        "holds it, zeros where no chunk came (without it such a commit gets "
                        "no answer and stores nothing).")},
        {offAt,
         QStringLiteral("The phone switches itself off as the Nth request of STEP comes (the "
                        "first by default): that request and all after it go unheard until "
                        "it is switched on again."),
         QStringLiteral("STEP[:N]")},
        {window,
         QStringLiteral("Show the phone in a window: its display follows the contrast, its "
                        "state and last requests are shown. It starts switched off: press its "
                        "power button after Init.")},
    });
    for (const FaultOption& option : kFaultOptions) {
        parser.addOption(FaultCommandOption(option));
    }

    // parse only reports, where process would print the error and end the program itself. It comes
    // before the test for help, so an unknown option next to --help still gives the error.
    if (!parser.parse(arguments)) {
        message = parser.errorText() + QLatin1Char('.');
        return CommandLine::Error;
    }
    // Tested before the values are read, so --help wins over a bad one such as --noise 999.
    if (parser.isSet(help)) {
        // Everything up to the first line break, the parser's own usage line, is cut and kUsage
        // put in its place. With no line break indexOf gives -1, and mid(0) keeps the whole text.
        const QString text = parser.helpText();
        message = QString::fromLatin1(kUsage) + text.mid(text.indexOf(QLatin1Char('\n')) + 1) +
                  QString::fromLatin1(kEpilog);
        return CommandLine::Help;
    }
    if (!parser.positionalArguments().isEmpty()) {
        message = QStringLiteral("Unexpected argument \"%1\": every setting is an option.")
                      .arg(parser.positionalArguments().first());
        return CommandLine::Error;
    }

    PhoneSettings result;
    result.linkPath = parser.value(link);
    result.tracePath = parser.value(trace);
    result.storePath = parser.value(store);
    result.exitOnQuit = parser.isSet(exitOnQuit);
    result.quiet = parser.isSet(quiet);
    result.window = parser.isSet(window);
    Misbehaviour& m = result.misbehaviour;
    m.noConfirm = parser.isSet(noConfirm);
    m.pace = parser.isSet(pace);
    m.commitPartial = parser.isSet(commitPartial);
    if (parser.isSet(offAt)) {
        SwitchOffPoint point;
        // An empty message means that the text was understood; ParseStepFault below reports in the
        // same way.
        message = ParseSwitchOff(parser.value(offAt), point);
        if (!message.isEmpty()) {
            return CommandLine::Error;
        }
        m.switchOffAt = point;
    }
    // ReadNumber writes an int and the seed is unsigned, hence the detour. It starts from the
    // present seed so that without --seed the same value is written back.
    int seedValue = static_cast<int>(m.noiseSeed);
    // The || stops at the first number that is refused, so message tells of that one alone. Probes
    // are counted from 1; the other numbers may be 0.
    if (!ReadNumber(parser, probes, 1, INT_MAX, m.answerFromProbe, message) ||
        !ReadNumber(parser, endOfRead, 0, INT_MAX, m.endOfReadAfter, message) ||
        !ReadNumber(parser, busyGap, 0, INT_MAX, m.busyGapMs, message) ||
        !ReadNumber(parser, noise, 0, kMaxPercent, m.noisePercent, message) ||
        !ReadNumber(parser, seed, 0, INT_MAX, seedValue, message)) {
        return CommandLine::Error;
    }
    m.noiseSeed = static_cast<std::uint32_t>(seedValue);
    // values returns the uses of a repeated option in the order given, so several steps can carry
    // the same fault. Across different options the order is the table's, not the command line's.
    for (const FaultOption& option : kFaultOptions) {
        for (const QString& value : parser.values(FaultName(option.fault))) {
            StepFault fault;
            message = ParseStepFault(option.fault, value, fault);
            if (!message.isEmpty()) {
                return CommandLine::Error;
            }
            m.faults.push_back(fault);
        }
    }
    settings = result;
    return CommandLine::Run;
}

}  // namespace velmora::phone
