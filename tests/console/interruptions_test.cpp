// Signals to a command at each stage of its run, and a second program on a port in use: the
// real program as a child process against the virtual phone, judged on its exit code, on
// what the phone's trace shows went over the line (the quit request, the commit) and on the
// block the phone stored.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <ostream>

#include "program_runs.h"
#include "support/hex.h"

namespace velmora::cli {
namespace {

using test::PhoneTrace;

constexpr int kRunDeadlineMs = 20000;  // a hang becomes a failure; a case takes a few seconds
constexpr int kTraceDeadlineMs = 10000;
constexpr quint8 kAttr = 0x00;
constexpr int kWrittenContrast = 42;
constexpr int kFastBaud = 115200;

QStringList RequestNames(const PhoneTrace& trace) {
    QStringList names;
    for (const QString& r : test::Requests(trace)) {
        names << r.section(QLatin1Char(' '), 0, 0);
    }
    return names;
}

const char* SignalName(int number) {
    switch (number) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "signal";
    }
}

// The stage a signal lands in, and what the phone does to hold the run there.
struct Stage {
    const char* name;
    QStringList phoneOptions;
    const char* command;     // "read" or "write"
    const char* landsAfter;  // the request in the phone's trace the signal follows
    bool quit;               // the quit request goes out after the signal
    bool commit;             // a commit went out
    bool stored;             // the phone holds the value written at the end
    int landsAt = 1;         // the signal follows this request's Nth coming
};

const Stage kStages[] = {
    // Nothing but probes: the boot ROM never answers.
    {"Probing", {"--silent", "boot"}, "read", "Probe", false, false, false},
    // In service mode, reading before the write: the block info is not answered the first
    // time, and the signal lands while that answer is awaited.
    {"InServiceMode", {"--silent", "block-info:1"}, "write", "BlockInfoQuery", true, false, false},
    // Mid-write, before the commit: the first chunk is answered after three busy replies.
    {"MidWriteBeforeTheCommit",
     {"--busy", "write-data:3:1", "--busy-gap", "300"},
     "write",
     "WBlockDataQuery",
     true,
     false,
     false},
    // Mid-write, at the last chunk: every chunk is answered after three busy replies, and
    // the signal lands while the third and last one is under way. Its echo still comes and
    // is taken, but no commit may follow.
    {"MidWriteAtTheLastChunk",
     {"--busy", "write-data:3", "--busy-gap", "300"},
     "write",
     "WBlockDataQuery",
     true,
     false,
     false,
     3},
    // After the commit: the phone stores the block, but the commit's answer stops after
    // three bytes, so the signal lands while the rest is awaited; the read-back follows.
    {"AfterTheCommit", {"--stop-after", "commit:3:1"}, "write", "WBlockOKQuery", true, true, true},
};

struct Interruption {
    Stage stage;
    int signal;
};

std::vector<Interruption> AllInterruptions() {
    std::vector<Interruption> all;
    for (const Stage& stage : kStages) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            all.push_back({stage, signal});
        }
    }
    return all;
}

class CommandOnPhone : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(e2e::WritePhoneStore(m_phone.StorePath(), kContrastBlock, StoredData(), kAttr));
    }

    void StartPhone(const QStringList& options) {
        ASSERT_TRUE(m_phone.Start(options)) << m_phone.Error().toStdString();
    }

    QStringList Command(const char* command) const {
        QStringList arguments{QString::fromLatin1(command)};
        if (QLatin1String(command) == QLatin1String("write")) {
            arguments << QString::number(kWrittenContrast);
        }
        return arguments << QStringLiteral("--port") << m_phone.Device();
    }

    bool AwaitRequest(const char* request, int times = 1) {
        return m_phone.WaitForTrace(
            [&](const PhoneTrace& t) {
                return RequestNames(t).count(QLatin1String(request)) >= times;
            },
            kTraceDeadlineMs);
    }

    // Waits until the program's own trace notes the signal: it has taken it in.
    bool AwaitTracedSignal(const QString& path, int number) {
        QFileSystemWatcher watcher;
        const auto noted = [&] {
            if (watcher.files().isEmpty() && QFile::exists(path)) {
                watcher.addPath(path);
            }
            QFile file(path);
            return file.open(QIODevice::ReadOnly) &&
                   file.readAll().contains(QStringLiteral(" note signal %1").arg(number).toUtf8());
        };
        // The trace is written out as the signal is handled.
        QFileSystemWatcher folder({QFileInfo(path).absolutePath()});
        return EventWait(noted)
            .On(&watcher, &QFileSystemWatcher::fileChanged)
            .On(&folder, &QFileSystemWatcher::directoryChanged)
            .Run(kTraceDeadlineMs);
    }

    // The contrast the phone holds once it has ended.
    int StoredContrast() {
        const std::optional<e2e::PhoneBlock> stored = m_phone.StopAndReadStore();
        return stored && !stored->data.isEmpty() ? static_cast<quint8>(stored->data.at(0)) : -1;
    }

    // A run interrupted at the stage: exit 130 and nothing on stdout; on the line the quit
    // request last when the stage still sends it, a commit only once it had gone, and after
    // it the check finished (or, a run ended at once, the quit alone); the block the phone
    // holds at the end.
    void ExpectInterruptedAt(const Stage& stage, const Ended& run, bool endedAtOnce = false) {
        EXPECT_EQ(run.exitCode, 130) << Show(run);
        EXPECT_TRUE(run.out.isEmpty()) << Show(run);

        const PhoneTrace trace = m_phone.Settled(kTraceDeadlineMs).value_or(PhoneTrace{});
        const QStringList names = RequestNames(trace);
        const std::string line = names.join(' ').toStdString();
        ASSERT_FALSE(names.isEmpty());
        EXPECT_EQ(names.back() == QLatin1String("QuitQuery"), stage.quit) << line;
        EXPECT_EQ(names.count(QStringLiteral("QuitQuery")), stage.quit ? 1 : 0) << line;
        EXPECT_EQ(names.contains(QStringLiteral("WBlockOKQuery")), stage.commit) << line;
        if (stage.commit) {
            // Once the commit has gone, the check is finished before the quit.
            const qsizetype commit = names.lastIndexOf(QStringLiteral("WBlockOKQuery"));
            EXPECT_EQ(names.mid(commit + 1).join(' ').toStdString(),
                      endedAtOnce ? "QuitQuery"
                                  : "BlockInfoQuery BlockDataQuery BlockDataQuery QuitQuery");
        }
        EXPECT_EQ(StoredContrast(), stage.stored ? kWrittenContrast : kStoredContrast);
    }

    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
    Phone m_phone{m_dir.path()};
};

// ---- One signal at each stage --------------------------------------------------------------

void PrintTo(const Interruption& i, std::ostream* out) {
    *out << i.stage.name << " " << SignalName(i.signal);
}

class Interrupted : public CommandOnPhone, public ::testing::WithParamInterface<Interruption> {};

TEST_P(Interrupted, EndsWith130AndLeavesThePhoneInAKnownState) {
    const Stage& stage = GetParam().stage;
    const int signal = GetParam().signal;
    StartPhone(stage.phoneOptions);
    Velmora velmora;
    ASSERT_TRUE(velmora.Start(Command(stage.command)));
    ASSERT_TRUE(AwaitRequest(stage.landsAfter, stage.landsAt))
        << "no " << stage.landsAfter << " on the line";
    ASSERT_EQ(::kill(static_cast<pid_t>(velmora.Pid()), signal), 0);
    ExpectInterruptedAt(stage, velmora.Finish(kRunDeadlineMs));
}

INSTANTIATE_TEST_SUITE_P(StageBySignal, Interrupted, ::testing::ValuesIn(AllInterruptions()),
                         [](const auto& info) {
                             return std::string(info.param.stage.name) + "_" +
                                    SignalName(info.param.signal);
                         });

// ---- The console's Ctrl+Break and close on Windows ---------------------------------------

// What a person at a Windows console does to a command besides Ctrl+C (which is SIGINT under
// Wine, above): Ctrl+Break, which ends the run as SIGINT does, or the console's close box.
// After a close the system ends the program within 5 s: the run ends at once, as after a
// second signal, so that the quit request is out in time even while a reply is awaited.
struct ConsoleEvent {
    const char* name;
    const char* event;  // as the helper takes it
    bool endsAtOnce;
};

struct ConsoleInterruption {
    Stage stage;
    ConsoleEvent event;
};

std::vector<ConsoleInterruption> AllConsoleInterruptions() {
    std::vector<ConsoleInterruption> all;
    for (const Stage& stage : kStages) {
        for (const ConsoleEvent& event : {ConsoleEvent{"CtrlBreak", "break", false},
                                          ConsoleEvent{"ConsoleClosed", "close", true}}) {
            all.push_back({stage, event});
        }
    }
    return all;
}

void PrintTo(const ConsoleInterruption& i, std::ostream* out) {
    *out << i.stage.name << " " << i.event.name;
}

class InterruptedAtTheConsole : public CommandOnPhone,
                                public ::testing::WithParamInterface<ConsoleInterruption> {};

TEST_P(InterruptedAtTheConsole, EndsWith130AndLeavesThePhoneInAKnownState) {
    if (Velmora::ConsoleEventHelper().isEmpty()) {
        GTEST_SKIP() << "the console's Ctrl+Break and close: only with velmora.exe under Wine";
    }
    const Stage& stage = GetParam().stage;
    StartPhone(stage.phoneOptions);
    Velmora velmora;
    ASSERT_TRUE(velmora.StartWithConsoleEvents(Command(stage.command)));
    ASSERT_TRUE(AwaitRequest(stage.landsAfter, stage.landsAt))
        << "no " << stage.landsAfter << " on the line";
    const ConsoleEvent& event = GetParam().event;
    ASSERT_TRUE(velmora.SendConsoleEvent(event.event));
    const Ended run = velmora.Finish(kRunDeadlineMs);
    // Not sent to a console that is gone, but to where stderr was sent.
    EXPECT_EQ(run.err.contains(QLatin1String("The console was closed: ending at once")),
              event.endsAtOnce)
        << Show(run);
    ExpectInterruptedAt(stage, run, event.endsAtOnce);
}

INSTANTIATE_TEST_SUITE_P(StageByConsoleEvent, InterruptedAtTheConsole,
                         ::testing::ValuesIn(AllConsoleInterruptions()), [](const auto& info) {
                             return std::string(info.param.stage.name) + "_" +
                                    info.param.event.name;
                         });

// ---- A second signal -----------------------------------------------------------------------

TEST_F(CommandOnPhone, ASecondSignalAfterTheCommitEndsAtOnceAfterTheQuitRequest) {
    // The commit's answer stops after three bytes: the first Ctrl-C waits for the check, the
    // second ends the run now, with the quit request and without the check.
    StartPhone({QStringLiteral("--stop-after"), QStringLiteral("commit:3:1")});
    const QString lineTrace = Path("velmora-trace.txt");
    Velmora velmora;
    ASSERT_TRUE(velmora.Start(Command("write") << QStringLiteral("--trace") << lineTrace
                                               << QStringLiteral("--json")));
    ASSERT_TRUE(AwaitRequest("WBlockOKQuery"));
    ASSERT_EQ(::kill(static_cast<pid_t>(velmora.Pid()), SIGINT), 0);
    ASSERT_TRUE(AwaitTracedSignal(lineTrace, SIGINT));
    ASSERT_EQ(::kill(static_cast<pid_t>(velmora.Pid()), SIGINT), 0);
    const Ended run = velmora.Finish(kRunDeadlineMs);
    EXPECT_EQ(run.exitCode, 130) << Show(run);
    EXPECT_TRUE(run.err.contains(QLatin1String("the block may be stored"))) << Show(run);
    EXPECT_TRUE(run.err.contains(QLatin1String("Interrupted again: ending at once"))) << Show(run);
    EXPECT_TRUE(run.err.contains(QLatin1String("velmora read"))) << Show(run);
    EXPECT_FALSE(run.err.contains(QLatin1String("the phone holds what was written"))) << Show(run);
    // --json's error is stderr's last word: the note of the second signal.
    const QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(o.value(QStringLiteral("exit")).toInt(), 130) << Show(run);
    EXPECT_TRUE(o.value(QStringLiteral("error"))
                    .toString()
                    .startsWith(QLatin1String("Interrupted again: ending at once")))
        << Show(run);

    const QStringList names =
        RequestNames(m_phone.Settled(kTraceDeadlineMs).value_or(PhoneTrace{}));
    const qsizetype commit = names.indexOf(QStringLiteral("WBlockOKQuery"));
    ASSERT_GE(commit, 0) << names.join(' ').toStdString();
    EXPECT_EQ(names.mid(commit + 1).join(' ').toStdString(), "QuitQuery")
        << names.join(' ').toStdString();
    // The phone stored the block at the commit.
    EXPECT_EQ(StoredContrast(), kWrittenContrast);
}

TEST_F(CommandOnPhone, SighupWithTheTerminalGoneStillSendsTheQuitRequest) {
    // stderr is a pipe whose reader goes away, as an SSH session's does when it drops: the
    // progress written after the signal must not end the program before the quit.
    const QString fifo = Path("stderr.fifo");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), S_IRUSR | S_IWUSR), 0);
    const int reader = ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0) << std::strerror(errno);
    StartPhone({QStringLiteral("--busy"), QStringLiteral("write-data:3:1"),
                QStringLiteral("--busy-gap"), QStringLiteral("300")});
    Velmora velmora;
    velmora.Process().setStandardErrorFile(fifo);
    ASSERT_TRUE(velmora.Start(Command("write")));
    ASSERT_TRUE(AwaitRequest("WBlockDataQuery"));
    ::close(reader);
    ASSERT_EQ(::kill(static_cast<pid_t>(velmora.Pid()), SIGHUP), 0);
    const Ended run = velmora.Finish(kRunDeadlineMs);
    EXPECT_EQ(run.exitCode, 130) << Show(run);

    const QStringList names =
        RequestNames(m_phone.Settled(kTraceDeadlineMs).value_or(PhoneTrace{}));
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.back().toStdString(), "QuitQuery") << names.join(' ').toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("WBlockOKQuery"))) << names.join(' ').toStdString();
    EXPECT_EQ(StoredContrast(), kStoredContrast);
}

// ---- A second program on a port in use -----------------------------------------------------

// The speed the line is set to, as the phone reads it on its side.
int LineBaud(const QString& device) {
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    termios tio{};
    const int baud = ::tcgetattr(fd, &tio) == 0 && ::cfgetospeed(&tio) == B115200 ? kFastBaud
                     : ::cfgetospeed(&tio) == B57600                              ? 57600
                                                                                  : 0;
    ::close(fd);
    return baud;
}

struct SecondProgram {
    const char* name;
    bool unprivileged;  // run as nobody, whom the exclusive opening turns away; root is not
};

void PrintTo(const SecondProgram& p, std::ostream* out) {
    *out << p.name;
}

class SecondProgramOnThePort : public CommandOnPhone,
                               public ::testing::WithParamInterface<SecondProgram> {};

TEST_P(SecondProgramOnThePort, EndsWith74AndTheFirstGoesOnUnharmed) {
    const bool unprivileged = GetParam().unprivileged;
    if (unprivileged && ::geteuid() != 0) {
        GTEST_SKIP() << "another user to run as needs root";
    }
    if (unprivileged && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
        GTEST_SKIP() << "no setpriv to run as nobody";
    }
    if (unprivileged) {
        // A root that nobody may not enter (a chroot in a private folder) keeps the program
        // from starting at all as nobody.
        Velmora probe;
        ASSERT_TRUE(probe.Start({QStringLiteral("--version")}, true));
        const Ended started = probe.Finish(kRunDeadlineMs);
        if (started.exitCode != 0) {
            GTEST_SKIP() << "nobody cannot run the program here: " << Show(started);
        }
    }
    // The first program writes; its first chunk is held by three busy replies while the
    // second one tries the port.
    StartPhone({QStringLiteral("--busy"), QStringLiteral("write-data:3:1"),
                QStringLiteral("--busy-gap"), QStringLiteral("500")});
    if (unprivileged) {
        // nobody may use the device itself: only the first program's hold keeps it out.
        ASSERT_EQ(::chmod(m_phone.Device().toLocal8Bit().constData(), 0666), 0);
    }
    Velmora first;
    ASSERT_TRUE(first.Start(Command("write")));
    ASSERT_TRUE(AwaitRequest("WBlockDataQuery"));
    const std::size_t heardBefore = m_phone.Trace().size();

    Velmora second;
    ASSERT_TRUE(second.Start(Command("read"), unprivileged));
    const Ended refused = second.Finish(kRunDeadlineMs);
    ASSERT_TRUE(first.Running()) << "the first run ended before the second was refused; the "
                                    "phone must hold the first chunk longer";
    EXPECT_EQ(LineBaud(m_phone.Device()), kFastBaud) << "the line's speed was changed";
    EXPECT_EQ(refused.exitCode, 74) << Show(refused);
    EXPECT_TRUE(refused.err.contains(QLatin1String("in use by another program"))) << Show(refused);
    // A shell has no Init button to press.
    EXPECT_FALSE(refused.err.contains(QLatin1String("Init"))) << Show(refused);
    EXPECT_TRUE(refused.err.contains(m_phone.Device())) << Show(refused);

    const Ended ran = first.Finish(kRunDeadlineMs);
    EXPECT_EQ(ran.exitCode, 0) << Show(ran);
    // Everything the phone heard from the second program's start on came from the first, at
    // the first's speed: the rest of the write, the read-back and the quit (after which the
    // phone is back at the boot ROM's speed).
    const PhoneTrace trace = m_phone.Settled(kTraceDeadlineMs).value_or(PhoneTrace{});
    for (std::size_t i = heardBefore; i < trace.size(); ++i) {
        if (trace[i].kind == test::TraceKind::Request &&
            trace[i].name == QLatin1String("QuitQuery")) {
            break;
        }
        if (trace[i].kind == test::TraceKind::FromProgram) {
            EXPECT_EQ(trace[i].baud, kFastBaud) << test::HexText(trace[i].bytes).toStdString();
        }
        if (trace[i].kind == test::TraceKind::Note) {
            EXPECT_FALSE(trace[i].details.contains(QLatin1String("garbage")))
                << trace[i].details.toStdString();
        }
    }
    EXPECT_EQ(RequestNames(trace).count(QStringLiteral("Probe")), 1);
    EXPECT_EQ(StoredContrast(), kWrittenContrast);
}

INSTANTIATE_TEST_SUITE_P(Users, SecondProgramOnThePort,
                         ::testing::Values(SecondProgram{"AsRoot", false},
                                           SecondProgram{"AsAnotherUser", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets the line's speed as another program would; false when it cannot.
bool SetLineBaud(const QString& device, speed_t speed) {
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    termios tio{};
    const bool set = ::tcgetattr(fd, &tio) == 0 && ::cfsetispeed(&tio, speed) == 0 &&
                     ::cfsetospeed(&tio, speed) == 0 && ::tcsetattr(fd, TCSANOW, &tio) == 0;
    ::close(fd);
    return set;
}

TEST_F(CommandOnPhone, APortWhoseLockFileAnotherProgramHoldsIsLeftAsItIs) {
    // Another program (this test) holds the port by its lock file alone, at 115200.
    StartPhone({});
    const QString lock = QStringLiteral("/var/lock/LCK..") +
                         m_phone.Device().mid(QStringLiteral("/dev/").size()).replace('/', '_');
    QFile file(lock);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        GTEST_SKIP() << "cannot make " << lock.toStdString() << ": "
                     << file.errorString().toStdString();
    }
    file.write(QByteArray::number(static_cast<qint64>(::getpid())).rightJustified(10) + '\n');
    file.close();
    ASSERT_TRUE(SetLineBaud(m_phone.Device(), B115200));

    const Ended run = RunVelmora(Command("read"), kRunDeadlineMs);
    QFile::remove(lock);
    EXPECT_EQ(run.exitCode, 74) << Show(run);
    EXPECT_TRUE(run.err.contains(QLatin1String("in use by another program"))) << Show(run);
    EXPECT_FALSE(run.err.contains(QLatin1String("Init"))) << Show(run);
    EXPECT_TRUE(run.err.contains(QLatin1String("lock file"))) << Show(run);
    EXPECT_EQ(LineBaud(m_phone.Device()), kFastBaud) << "the line's speed was changed";
    EXPECT_TRUE(test::BytesOnLine(m_phone.Settled(kTraceDeadlineMs).value_or(PhoneTrace{}),
                                  test::TraceKind::FromProgram)
                    .isEmpty());
}

// ---- Ports that are no serial port ---------------------------------------------------------

struct PortCase {
    const char* name;
    const char* says;
};

void PrintTo(const PortCase& c, std::ostream* out) {
    *out << c.name;
}

class PortThatIsNoSerialPort : public CommandOnPhone,
                               public ::testing::WithParamInterface<PortCase> {
protected:
    // The path for the case, made in the test's folder.
    QString MakePort(const std::string& name) {
        if (name == "Folder") {
            return m_dir.path();
        }
        if (name == "RegularFile") {
            QFile file(Path("port.txt"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not a port\n");
            return file.fileName();
        }
        if (name == "DevNull") {
            return QStringLiteral("/dev/null");
        }
        if (name == "Fifo") {
            // Nobody writes to it: an opening that waited for a writer would hang the run.
            EXPECT_EQ(::mkfifo(Path("port.fifo").toLocal8Bit().constData(), S_IRUSR | S_IWUSR), 0);
            return Path("port.fifo");
        }
        // A name longer than any the system takes.
        return Path(std::string(300, 'p').c_str());
    }
};

TEST_P(PortThatIsNoSerialPort, EndsWith74SayingWhatThePathIs) {
    const QString port = MakePort(GetParam().name);
    const Ended run =
        RunVelmora({QStringLiteral("read"), QStringLiteral("--port"), port}, kRunDeadlineMs);
    EXPECT_EQ(run.exitCode, 74) << Show(run);
    EXPECT_TRUE(run.err.contains(QString::fromLatin1(GetParam().says))) << Show(run);
    EXPECT_TRUE(run.err.contains(port)) << Show(run);
    for (const char* wrong : {"in use", "dialout", "ioctl", "does not exist"}) {
        EXPECT_FALSE(run.err.contains(QLatin1String(wrong))) << wrong << "\n" << Show(run);
    }
    EXPECT_TRUE(run.out.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PortThatIsNoSerialPort,
    ::testing::Values(PortCase{"Folder", "it is not a serial port, but a folder"},
                      PortCase{"RegularFile", "it is not a serial port, but a regular file"},
                      PortCase{"DevNull",
                               "it is not a serial port, but a device that is not a terminal"},
                      PortCase{"Fifo", "it is not a serial port, but a named pipe"},
                      PortCase{"NameTooLong", "its name is longer than the system takes"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::cli
