// velmora adjust in a real terminal: tmux runs it against the virtual phone on a terminal
// of 80x24, send-keys types, capture-pane reads the screen. Each case is judged on the
// screen's text, the phone's trace of the line, the exit code and the terminal's modes
// (stty -a before the program and after it).
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>

#include "program_runs.h"
#include "support/hex.h"

namespace velmora::cli {
namespace {

using test::PhoneTrace;
using test::Requests;

constexpr int kDeadlineMs = 10000;
constexpr int kStoredContrast = 32;
constexpr int kColumns = 80;
constexpr int kRows = 24;

// The values the live commands carried, in order.
QList<int> LiveValues(const PhoneTrace& trace) {
    QList<int> values;
    for (const QString& r : Requests(trace)) {
        if (r.startsWith(QLatin1String("SetContrastQuery value="))) {
            values << r.section(QLatin1Char('='), 1).toInt();
        }
    }
    return values;
}

int Count(const PhoneTrace& trace, const QString& name) {
    const QStringList requests = Requests(trace);
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const QString& r) {
        return r.section(QLatin1Char(' '), 0, 0) == name;
    }));
}

class AdjustInTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (WineProgramFromEnvironment()) {
            GTEST_SKIP() << "adjust runs in a terminal of Linux; the Windows program refuses it";
        }
        if (QStandardPaths::findExecutable(QStringLiteral("tmux")).isEmpty()) {
            GTEST_SKIP() << "tmux is not installed (scripts/deps installs it)";
        }
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_phone.Start({})) << m_phone.Error().toStdString();
    }

    void TearDown() override {
        if (m_started) {
            Tmux({QStringLiteral("kill-server")});
        }
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    int Tmux(const QStringList& arguments) {
        return QProcess::execute(QStringLiteral("tmux"),
                                 QStringList{QStringLiteral("-u"), QStringLiteral("-S"),
                                             Path(QStringLiteral("tmux.sock"))} +
                                     arguments);
    }

    // Starts `velmora adjust --port DEVICE` in a terminal of 80x24 with these variables
    // set. The program starts once the pane's output is watched, so that nothing it draws
    // goes unseen.
    void Launch(const QStringList& environment = {}) {
        const QString go = Path(QStringLiteral("go"));
        ASSERT_EQ(::mkfifo(go.toLocal8Bit().constData(), 0600), 0);
        QFile script(Path(QStringLiteral("run.sh")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        const QString program = QDir(BinDir()).filePath(QStringLiteral("velmora"));
        script.write(QStringLiteral("read go < '%1'\n"
                                    "stty -a > '%2'\n"
                                    "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM %3 "
                                    "'%4' adjust --port '%5'\n"
                                    "echo $? > '%6.part'\n"
                                    "stty -a > '%7'\n"
                                    "mv '%6.part' '%6'\n"
                                    "exec sleep 600\n")
                         .arg(go, Path(QStringLiteral("stty-before")),
                              environment.join(QLatin1Char(' ')), program, m_phone.Device(),
                              Path(QStringLiteral("exit-code")), Path(QStringLiteral("stty-after")))
                         .toLocal8Bit());
        script.close();
        ASSERT_EQ(Tmux({QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-x"),
                        QString::number(kColumns), QStringLiteral("-y"), QString::number(kRows),
                        QStringLiteral("sh '%1'").arg(script.fileName())}),
                  0);
        m_started = true;
        QFile(Path(QStringLiteral("pane.log"))).open(QIODevice::WriteOnly);
        ASSERT_EQ(Tmux({QStringLiteral("pipe-pane"), QStringLiteral("-o"),
                        QStringLiteral("cat >> '%1'").arg(Path(QStringLiteral("pane.log")))}),
                  0);
        QFile fifo(go);
        ASSERT_TRUE(fifo.open(QIODevice::WriteOnly));
        fifo.write("go\n");
        fifo.close();
    }

    // The screen's text, lines the terminal wrapped joined again.
    QString Screen() {
        QProcess p;
        p.start(QStringLiteral("tmux"),
                {QStringLiteral("-u"), QStringLiteral("-S"), Path(QStringLiteral("tmux.sock")),
                 QStringLiteral("capture-pane"), QStringLiteral("-p"), QStringLiteral("-J")});
        p.waitForFinished(kDeadlineMs);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Waits until the screen shows text; woken by each output of the pane.
    bool WaitForScreen(const QString& text) {
        QFileSystemWatcher watcher({Path(QStringLiteral("pane.log"))});
        return EventWait([&] { return Screen().contains(text); })
            .On(&watcher, &QFileSystemWatcher::fileChanged)
            .Run(kDeadlineMs);
    }

    bool WaitForTrace(const std::function<bool(const PhoneTrace&)>& seen) {
        return m_phone.WaitForTrace(seen, kDeadlineMs);
    }

    // The program's exit code once it has ended; -1 when it did not by the deadline.
    int WaitForExit() {
        const QString file = Path(QStringLiteral("exit-code"));
        QFileSystemWatcher watcher({m_dir.path()});
        if (!EventWait([&] { return QFile::exists(file); })
                 .On(&watcher, &QFileSystemWatcher::directoryChanged)
                 .Run(kDeadlineMs)) {
            return -1;
        }
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll().trimmed().toInt();
    }

    void Keys(const QStringList& keys) {
        ASSERT_EQ(Tmux(QStringList{QStringLiteral("send-keys")} + keys), 0);
    }

    // The terminal's modes after the program are those before it.
    void ExpectTerminalRestored() {
        QFile before(Path(QStringLiteral("stty-before")));
        QFile after(Path(QStringLiteral("stty-after")));
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        const QString modes = QString::fromUtf8(before.readAll());
        EXPECT_TRUE(modes.contains(QStringLiteral("icanon")) &&
                    modes.contains(QStringLiteral(" echo ")));
        EXPECT_EQ(QString::fromUtf8(after.readAll()).toStdString(), modes.toStdString());
    }

    // The screen is up, showing the value read in its bar (in any language).
    void LaunchAndWaitForScreen(const QStringList& environment = {}) {
        Launch(environment);
        const QString bar =
            QStringLiteral("0 [") + QString(kStoredContrast, QLatin1Char('#')) + QLatin1Char('-');
        ASSERT_TRUE(WaitForScreen(bar)) << Screen().toStdString();
    }

    // Sends keys, then waits for the live command of value, which must be the last one.
    void KeysGive(const QStringList& keys, int value) {
        const int before = static_cast<int>(LiveValues(m_phone.Trace()).size());
        Keys(keys);
        ASSERT_TRUE(WaitForTrace([&](const PhoneTrace& t) {
            const QList<int> v = LiveValues(t);
            return v.size() > before && v.last() == value;
        })) << keys.join(QLatin1Char(' ')).toStdString()
            << " did not give " << value;
        // The bar shows it, in any language.
        ASSERT_TRUE(WaitForScreen(QStringLiteral("0 [") + QString(value, QLatin1Char('#')) +
                                  QLatin1Char(value < 63 ? '-' : ']')))
            << Screen().toStdString();
    }

    // The program's process: the child of the pane's shell.
    pid_t ProgramPid() {
        QProcess p;
        p.start(QStringLiteral("tmux"), {QStringLiteral("-S"), Path(QStringLiteral("tmux.sock")),
                                         QStringLiteral("display-message"), QStringLiteral("-p"),
                                         QStringLiteral("#{pane_pid}")});
        p.waitForFinished(kDeadlineMs);
        const QByteArray shell = p.readAllStandardOutput().trimmed();
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(QString::fromLatin1(shell)));
        if (!children.open(QIODevice::ReadOnly)) {
            return -1;
        }
        return static_cast<pid_t>(children.readAll().trimmed().split(' ').value(0).toInt());
    }

    void SaveScreen(const QString& name) {
        const QString folder =
            QDir(qEnvironmentVariable("VELMORA_BUILD_DIR")).filePath(QStringLiteral("screenshots"));
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Screen().toUtf8());
    }

    QTemporaryDir m_dir;
    Phone m_phone{m_dir.path()};
    bool m_started = false;
};

TEST_F(AdjustInTerminal, EachKeyGivesItsValueOnThePhoneAndUndoGoesBackToTheValueRead) {
    LaunchAndWaitForScreen();
    SaveScreen(QStringLiteral("adjust-en.txt"));
    const QString screen = Screen();
    EXPECT_TRUE(screen.contains(QStringLiteral("Port %1 at 115200 baud").arg(m_phone.Device())))
        << screen.toStdString();
    for (const QString& line : screen.split(QLatin1Char('\n'))) {
        EXPECT_LE(line.size(), kColumns);
    }
    // Nothing goes to the phone for the value read: it shows it already.
    EXPECT_TRUE(LiveValues(m_phone.Trace()).isEmpty());

    struct Case {
        QStringList keys;
        int value;
    };
    const Case cases[] = {
        {{"Right"}, 33},
        {{"Up"}, 34},
        {{"Down"}, 33},
        {{"Left"}, 32},
        {{"PageUp"}, 37},
        {{"PageDown"}, 32},
        {{"End"}, 63},
        {{"Up"}, 63},
        {{"PageUp"}, 63},
        {{"Home"}, 0},
        {{"Left"}, 0},
        {{"PageDown"}, 0},
        {{"4", "2", "Enter"}, 42},
        {{"7", "BSpace", "5", "Enter"}, 5},
        {{"u"}, 32},
    };
    for (const Case& c : cases) {
        KeysGive(c.keys, c.value);
    }
    // A value beyond the highest is not taken: the phone keeps the one it shows.
    const int sent = static_cast<int>(LiveValues(m_phone.Trace()).size());
    Keys({"9", "9", "Enter"});
    ASSERT_TRUE(WaitForScreen(QStringLiteral("Not taken: 0 to 63. The phone shows 32.")));
    EXPECT_EQ(LiveValues(m_phone.Trace()).size(), sent);

    // Back at the value stored: q leaves without asking.
    Keys({"q"});
    EXPECT_EQ(WaitForExit(), 0);
    ASSERT_TRUE(WaitForTrace(
        [](const PhoneTrace& t) { return Count(t, QStringLiteral("QuitQuery")) == 1; }));
    EXPECT_EQ(Count(m_phone.Trace(), QStringLiteral("WBlockOKQuery")), 0);
    EXPECT_TRUE(Screen().contains(QStringLiteral("\n32\n"))) << Screen().toStdString();
    ExpectTerminalRestored();
}

TEST_F(AdjustInTerminal, ABurstOfKeysEndsWithItsLastValueOnThePhoneThenWIsStoredAndChecked) {
    LaunchAndWaitForScreen();
    QStringList burst;
    for (int i = 0; i < 20; ++i) {
        burst << QStringLiteral("Right");
    }
    KeysGive(burst, kStoredContrast + 20);
    const QList<int> values = LiveValues(m_phone.Trace());
    // The first goes out at once, the rest as they come or merged into the latest; never
    // out of order.
    EXPECT_EQ(values.first(), kStoredContrast + 1);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    QFile copy(QDir(qEnvironmentVariable("VELMORA_BUILD_DIR"))
                   .filePath(QStringLiteral("screenshots/adjust-burst-trace.txt")));
    if (copy.open(QIODevice::WriteOnly)) {
        for (const QString& r : Requests(m_phone.Trace())) {
            copy.write(r.toUtf8() + '\n');
        }
    }

    Keys({"w"});
    ASSERT_TRUE(WaitForScreen(QStringLiteral("Contrast 52 stored and checked.")))
        << Screen().toStdString();
    EXPECT_TRUE(Screen().contains(QStringLiteral("Stored in the phone: 52")));
    // Stored: q asks nothing.
    Keys({"q"});
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_TRUE(Screen().contains(QStringLiteral("\n52\n"))) << Screen().toStdString();
    const std::optional<e2e::PhoneBlock> stored = m_phone.StopAndReadStore();
    ASSERT_TRUE(stored);
    EXPECT_EQ(static_cast<quint8>(stored->data.at(0)), 52);
    ExpectTerminalRestored();
}

// Leaving with the value read on the phone: no question, the quit, and the exit code of a
// run that went well, or of a Ctrl-C.
struct LeaveCase {
    const char* key;
    int exitCode;
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.key;
}

class AdjustLeaves : public AdjustInTerminal, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(AdjustLeaves, AtOnceWithNothingChanged) {
    LaunchAndWaitForScreen();
    Keys({QString::fromLatin1(GetParam().key)});
    EXPECT_EQ(WaitForExit(), GetParam().exitCode) << Screen().toStdString();
    ASSERT_TRUE(WaitForTrace(
        [](const PhoneTrace& t) { return Count(t, QStringLiteral("QuitQuery")) == 1; }));
    EXPECT_TRUE(LiveValues(m_phone.Trace()).isEmpty());
    ExpectTerminalRestored();
}

TEST_P(AdjustLeaves, AfterAskingWhenTheValueShownIsNotWritten) {
    LaunchAndWaitForScreen();
    KeysGive({"Right"}, kStoredContrast + 1);
    const QString key = QString::fromLatin1(GetParam().key);
    Keys({key});
    const QString question = QStringLiteral("Contrast 33 is not written; the phone keeps 32.");
    ASSERT_TRUE(WaitForScreen(question)) << Screen().toStdString();
    // n stays: the keys work again, and nothing has gone to the phone.
    Keys({"n"});
    KeysGive({"Right"}, kStoredContrast + 2);
    EXPECT_EQ(Count(m_phone.Trace(), QStringLiteral("QuitQuery")), 0);
    Keys({key});
    ASSERT_TRUE(WaitForScreen(QStringLiteral("Contrast 34 is not written")));
    Keys({"y"});
    EXPECT_EQ(WaitForExit(), GetParam().exitCode) << Screen().toStdString();
    ASSERT_TRUE(WaitForTrace(
        [](const PhoneTrace& t) { return Count(t, QStringLiteral("QuitQuery")) == 1; }));
    EXPECT_EQ(Count(m_phone.Trace(), QStringLiteral("WBlockOKQuery")), 0);
    if (GetParam().exitCode == 130) {
        EXPECT_TRUE(
            Screen().contains(QStringLiteral("keeps contrast 32, as read; nothing was "
                                             "written")))
            << Screen().toStdString();
    }
    ExpectTerminalRestored();
}

INSTANTIATE_TEST_SUITE_P(Keys, AdjustLeaves,
                         ::testing::Values(LeaveCase{"q", 0}, LeaveCase{"Escape", 0},
                                           LeaveCase{"C-c", 130}),
                         [](const auto& info) {
                             const std::string key = info.param.key;
                             return key == "C-c" ? std::string("CtrlC") : key;
                         });

TEST_F(AdjustInTerminal, ALostCableEndsWith74AndTheLineMessageOnTheRestoredTerminal) {
    LaunchAndWaitForScreen();
    KeysGive({"Right"}, kStoredContrast + 1);
    ASSERT_EQ(::kill(static_cast<pid_t>(m_phone.Pid()), SIGKILL), 0);
    EXPECT_EQ(WaitForExit(), 74) << Screen().toStdString();
    const QString screen = Screen();
    EXPECT_TRUE(screen.contains(QStringLiteral("went away"))) << screen.toStdString();
    // The screen is gone: the shell's text is back, with the message under it.
    EXPECT_FALSE(screen.contains(QStringLiteral("Stored in the phone"))) << screen.toStdString();
    ExpectTerminalRestored();
}

// The terminal's modes come back whatever ends the program: a crash (the signal takes its
// course after the handler), or SIGTERM and SIGHUP, which end the run with the quit request.
struct SignalCase {
    int number;
    int exitCode;  // as the shell gives it: 128 + the signal for one the program dies of
    bool quit;     // the phone was told to leave its service mode
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << strsignal(c.number);
}

class AdjustSignalled : public AdjustInTerminal,
                        public ::testing::WithParamInterface<SignalCase> {};

TEST_P(AdjustSignalled, RestoresTheTerminal) {
    LaunchAndWaitForScreen();
    KeysGive({"Right"}, kStoredContrast + 1);
    const pid_t pid = ProgramPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, GetParam().number), 0);
    EXPECT_EQ(WaitForExit(), GetParam().exitCode) << Screen().toStdString();
    EXPECT_FALSE(Screen().contains(QStringLiteral("Stored in the phone")))
        << Screen().toStdString();
    if (GetParam().quit) {
        ASSERT_TRUE(WaitForTrace(
            [](const PhoneTrace& t) { return Count(t, QStringLiteral("QuitQuery")) == 1; }));
    }
    ExpectTerminalRestored();
}

INSTANTIATE_TEST_SUITE_P(Signals, AdjustSignalled,
                         ::testing::Values(SignalCase{SIGSEGV, 128 + SIGSEGV, false},
                                           SignalCase{SIGABRT, 128 + SIGABRT, false},
                                           SignalCase{SIGTERM, 130, true},
                                           SignalCase{SIGHUP, 130, true}),
                         [](const auto& info) {
                             return std::string(sigabbrev_np(info.param.number));
                         });

TEST_F(AdjustInTerminal, RedrawsWhenTheTerminalIsResized) {
    LaunchAndWaitForScreen();
    ASSERT_EQ(Tmux({QStringLiteral("resize-window"), QStringLiteral("-x"), QStringLiteral("50"),
                    QStringLiteral("-y"), QStringLiteral("20")}),
              0);
    // A bar of 42 cells, 21 of them filled for 32.
    ASSERT_TRUE(WaitForScreen(QStringLiteral("0 [") + QString(21, QLatin1Char('#')) +
                              QString(21, QLatin1Char('-')) + QStringLiteral("] 63")))
        << Screen().toStdString();
    Keys({"q"});
    EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(AdjustInTerminal, InRussianTheScreenSpeaksItAndFitsTheTerminal) {
    LaunchAndWaitForScreen({QStringLiteral("LANGUAGE=ru"), QStringLiteral("LANG=C.UTF-8")});
    SaveScreen(QStringLiteral("adjust-ru.txt"));
    KeysGive({"Right"}, kStoredContrast + 1);
    Keys({"q"});
    // The question, the longest line, in Russian.
    ASSERT_TRUE(WaitForScreen(QStringLiteral("(y/n)")));
    const QString screen = Screen();
    EXPECT_FALSE(screen.contains(QStringLiteral("Stored in the phone"))) << screen.toStdString();
    EXPECT_TRUE(screen.contains(QStringLiteral("Порт %1").arg(m_phone.Device())))
        << screen.toStdString();
    for (const QString& line : screen.split(QLatin1Char('\n'))) {
        EXPECT_LT(line.trimmed().size(), kColumns) << line.toStdString();
    }
    SaveScreen(QStringLiteral("adjust-ru-question.txt"));
    Keys({"y"});
    EXPECT_EQ(WaitForExit(), 0);
    ExpectTerminalRestored();
}

TEST_F(AdjustInTerminal, ADumbTerminalEndsWith64BeforeThePortIsOpened) {
    Launch({QStringLiteral("TERM=dumb")});
    EXPECT_EQ(WaitForExit(), 64);
    EXPECT_TRUE(Screen().contains(QStringLiteral("TERM=dumb"))) << Screen().toStdString();
    EXPECT_TRUE(Requests(m_phone.Trace()).isEmpty());
    ExpectTerminalRestored();
}

TEST_F(AdjustInTerminal, WithoutATerminalItEndsWith64BeforeThePortIsOpened) {
    const Ended run = RunVelmora(
        {QStringLiteral("adjust"), QStringLiteral("--port"), m_phone.Device()}, kDeadlineMs);
    EXPECT_EQ(run.exitCode, 64) << Show(run);
    EXPECT_TRUE(run.err.contains(QStringLiteral("not one"))) << Show(run);
    EXPECT_TRUE(Requests(m_phone.Trace()).isEmpty());
}

}  // namespace
}  // namespace velmora::cli
