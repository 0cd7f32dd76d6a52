/*
 * Runs the virtual phone and the program under test as child processes and gathers what each
 * leaves behind: the phone's trace and stored block, the program's exit code and output. A test
 * starts the phone first, because the device it prints is what the program gets as its port, then
 * starts the program and waits for its end. Waits go through an event loop that looks at its
 * condition again on a signal and gives up at a deadline. When the environment names a Wine setup,
 * the Windows program runs instead, and the phone's terminal is reached through a linked COM port.
 */
#include "program_runs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "support/trace_or_fail.h"
#include "under_wine.h"

namespace velmora::cli {

namespace {

// The phone prints its device at once; a phone that has not done so by then is not coming.
constexpr int kPhoneStartMs = 5000;
// Bounds the start of the program and also the hand-over of a console event to the helper.
constexpr int kStartMs = 5000;
constexpr int kKillWaitMs = 2000;

// The byte the test puts on the line to see that the phone has taken in all before it:
// no probe, and no frame either, so that the phone's boot ROM ignores it.
constexpr char kSettleByte = 0x00;

// The run as the unprivileged user: setpriv changes the ids, then runs the program.
constexpr char kSetpriv[] = "setpriv";
const QStringList kAsNobody = {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                               QStringLiteral("--clear-groups")};

// Runs in the child between fork and exec: nothing the test started outlives it.
void EndWithParent() {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that died before prctl took effect sends no death signal; being handed to process 1
    // shows that this happened, so the child ends itself.
    if (::getppid() == 1) {
        ::_exit(1);
    }
}

// Where the last bytes the phone took in from the port are in its trace; nothing when it
// took in none.
std::optional<std::size_t> LastReceived(const test::PhoneTrace& trace) {
    // Counts down with an unsigned index: a trace of 3 is looked at in the order 2, 1, 0, and an
    // empty one is not entered.
    for (std::size_t i = trace.size(); i-- > 0;) {
        if (trace[i].kind == test::TraceKind::FromProgram && !trace[i].bytes.isEmpty()) {
            return i;
        }
    }
    return std::nullopt;
}

bool EndsWithSettleByte(const test::PhoneTrace& trace) {
    const std::optional<std::size_t> last = LastReceived(trace);
    return last && trace[*last].bytes.back() == kSettleByte;
}

// Takes the settle byte out again, and its line when it came alone.
void DropSettleByte(test::PhoneTrace& trace) {
    // The trace must end with the settle byte, as EndsWithSettleByte checks; the result is used
    // here without a test for nothing.
    const std::optional<std::size_t> last = LastReceived(trace);
    QByteArray& bytes = trace[*last].bytes;
    // Bytes "41 00" become "41" and the entry stays; a lone "00" leaves the entry empty, so it is
    // erased.
    bytes.chop(1);
    if (bytes.isEmpty()) {
        trace.erase(trace.begin() + static_cast<std::ptrdiff_t>(*last));
    }
}

QProcessEnvironment WithoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    return environment;
}

}  // namespace

QString BinDir() {
    return QStringLiteral(VELMORA_CLI_BIN_DIR);
}

QByteArray StoredDataWithContrast(int contrast) {
    QByteArray data(1, static_cast<char>(contrast));
    for (int i = 1; i < 45; ++i) {
        data.append(static_cast<char>(0x80 + i));
    }
    return data;
}

bool EventWait::Run(int deadlineMs) {
    // Looks before waiting: a signal that fired before On() connected is gone, and the loop would
    // otherwise sleep until the deadline although the condition already holds.
    if (m_done()) {
        return true;
    }
    QTimer deadline;
    deadline.setSingleShot(true);
    // Exit code 1 marks the deadline and 0 a met condition; Run tells them apart by this alone.
    QObject::connect(&deadline, &QTimer::timeout, &m_loop, [this] { m_loop.exit(1); });
    deadline.start(deadlineMs);
    return m_loop.exec() == 0;
}

void EventWait::Check() {
    // Once exit() has been called the loop no longer counts as running, so further signals do not
    // call m_done again. Settled relies on this: its condition overwrites the trace it keeps.
    if (m_loop.isRunning() && m_done()) {
        m_loop.exit(0);
    }
}

Phone::Phone(const QString& folder)
    : m_trace(QDir(folder).filePath(QStringLiteral("phone-trace.txt"))),
      m_store(QDir(folder).filePath(QStringLiteral("phone-store.txt"))),
      m_stderr(QDir(folder).filePath(QStringLiteral("phone-stderr.txt"))) {}

bool Phone::Start(const QStringList& options) {
    const QStringList arguments = QStringList{QStringLiteral("--quiet"), QStringLiteral("--trace"),
                                              m_trace, QStringLiteral("--store"), m_store} +
                                  options;
    if (!m_process.Start(QDir(BinDir()).filePath(QStringLiteral("velmora-phone")), arguments,
                         QProcessEnvironment::systemEnvironment(), m_stderr)) {
        m_error = m_process.Error();
        return false;
    }
    const std::optional<QString> device = m_process.ReadLine(kPhoneStartMs);
    if (!device || device->isEmpty()) {
        m_error = QStringLiteral("the phone printed no device (options %1); see %2")
                      .arg(options.join(QLatin1Char(' ')), m_stderr);
        return false;
    }
    // m_line stays the Linux path that Settled opens; m_device is replaced below when the program
    // needs a COM name.
    m_device = m_line = *device;
    // The Windows program reaches the phone through a COM port of the Wine prefix.
    if (const std::optional<WineProgram> wine = WineProgramFromEnvironment(); wine) {
        // Held as a member because the link is removed with the object: it has to last as long as
        // the program may open the port.
        m_comLink = std::make_unique<WineComLink>(wine->dosDevices, m_line);
        m_device = m_comLink->Name();
        if (m_device.isEmpty()) {
            m_error = QStringLiteral("no free COM port in %1").arg(wine->dosDevices);
            return false;
        }
    }
    return true;
}

test::PhoneTrace Phone::Trace() const {
    return test::ReadTraceOrFail(m_trace);
}

bool Phone::WaitForTrace(const std::function<bool(const test::PhoneTrace&)>& seen, int deadlineMs) {
    // The phone writes each event with one write as it happens.
    QFileSystemWatcher watcher({m_trace});
    // The watcher is connected before Run takes its first look, so an event written between that
    // look and the loop still brings another one.
    return EventWait([&] { return seen(Trace()); })
        .On(&watcher, &QFileSystemWatcher::fileChanged)
        .Run(deadlineMs);
}

std::optional<test::PhoneTrace> Phone::Settled(int deadlineMs) {
    // O_NOCTTY keeps the phone's terminal from becoming the test's controlling terminal, and
    // O_NONBLOCK keeps the open and the write from hanging.
    const int fd = ::open(m_line.toLocal8Bit().constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        ADD_FAILURE() << "cannot open " << m_line.toStdString() << ": " << std::strerror(errno);
        return std::nullopt;
    }
    const bool written = ::write(fd, &kSettleByte, 1) == 1;
    ::close(fd);
    EXPECT_TRUE(written) << "cannot write to " << m_line.toStdString();
    test::PhoneTrace trace;
    const bool seen = written && WaitForTrace(
                                     [&trace](const test::PhoneTrace& t) {
                                         // Keeps the very trace that met the condition, so that it
                                         // need not be read again.
                                         trace = t;
                                         return EndsWithSettleByte(t);
                                     },
                                     deadlineMs);
    if (!seen) {
        ADD_FAILURE() << "the phone did not take in the byte the test sent";
        return std::nullopt;
    }
    DropSettleByte(trace);
    return trace;
}

std::optional<e2e::PhoneBlock> Phone::StopAndReadStore() {
    // The store is read after the stop, since the phone saves it on ending. A store that cannot be
    // read fails the test and gives nothing.
    m_process.Stop();
    QString error;
    std::optional<e2e::PhoneBlock> block = e2e::ReadPhoneStore(m_store, 5007, &error);
    EXPECT_TRUE(block.has_value()) << error.toStdString();
    return block;
}

Velmora::Velmora() {
    m_process.setProcessEnvironment(WithoutDisplay());
    m_process.setChildProcessModifier(EndWithParent);
}

Velmora::~Velmora() {
    if (Running()) {
        m_process.kill();
        m_process.waitForFinished(kKillWaitMs);
    }
}

bool Velmora::Start(const QStringList& arguments, bool unprivileged) {
    // Negative means no limit; 0 is a real one. QProcess holds a single modifier, so this one
    // replaces the constructor's and has to call EndWithParent itself.
    if (m_fileSizeLimit >= 0) {
        m_process.setChildProcessModifier([limit = static_cast<rlim_t>(m_fileSizeLimit)] {
            EndWithParent();
            // Soft and hard limit are set alike, so that an unprivileged program cannot raise its
            // own.
            const rlimit size = {limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &size);
            ::signal(SIGXFSZ, SIG_IGN);  // kept across exec: the write fails instead
        });
    }
    const QString program = QDir(BinDir()).filePath(QStringLiteral("velmora"));
    // Decided before unprivileged is looked at, so that flag counts for the Linux program alone.
    if (const std::optional<WineProgram> wine = WineProgramFromEnvironment(); wine) {
        m_underWine = true;
        m_process.start(wine->runner, QStringList{wine->program} + arguments);
        return m_process.waitForStarted(kStartMs);
    }
    if (unprivileged) {
        // setpriv execs the program in its own place, so Pid() and signals reach the program. A
        // successful start here shows only that setpriv ran.
        m_process.start(QString::fromLatin1(kSetpriv),
                        kAsNobody + QStringList{program} + arguments);
    } else {
        m_process.start(program, arguments);
    }
    return m_process.waitForStarted(kStartMs);
}

QString Velmora::ConsoleEventHelper() {
    return WineProgramFromEnvironment() ? qEnvironmentVariable("VELMORA_WINE_CONSOLE_EVENT")
                                        : QString();
}

bool Velmora::StartWithConsoleEvents(const QStringList& arguments) {
    const std::optional<WineProgram> wine = WineProgramFromEnvironment();
    const QString helper = ConsoleEventHelper();
    // Without Wine or a helper nothing is started, and the caller gets false.
    if (!wine || helper.isEmpty()) {
        return false;
    }
    m_underWine = true;
    // The helper starts the program as Windows does, by its Windows path.
    m_process.start(wine->runner, QStringList{helper, WindowsPathOf(wine->program)} + arguments);
    return m_process.waitForStarted(kStartMs);
}

bool Velmora::SendConsoleEvent(const char* event) {
    const QByteArray line = QByteArray(event) + '\n';
    // write() only fills QProcess's buffer; waiting pushes the line out without an event loop.
    return m_process.write(line) == line.size() && m_process.waitForBytesWritten(kStartMs);
}

Ended Velmora::Finish(int deadlineMs) {
    Ended ended;
    // QProcess leaves the running state before it emits finished, so the look made on that signal
    // sees the end. A program that ended earlier is caught by Run's first look.
    ended.finished = EventWait([this] { return !Running(); })
                         .On(&m_process, &QProcess::finished)
                         .Run(deadlineMs);
    if (!ended.finished) {
        m_process.kill();
        m_process.waitForFinished(kKillWaitMs);
    }
    // A run killed at the deadline reports -1 just like a crash; finished tells the two apart.
    ended.exitCode = ended.finished && m_process.exitStatus() == QProcess::NormalExit
                         ? m_process.exitCode()
                         : -1;
    ended.out = QString::fromLocal8Bit(m_process.readAllStandardOutput());
    ended.err = QString::fromLocal8Bit(m_process.readAllStandardError());
    if (m_underWine) {
        ended.out = WithLinuxLineEnds(ended.out);
        ended.err = WithLinuxLineEnds(ended.err);
    }
    return ended;
}

Ended RunVelmora(const QStringList& arguments, int deadlineMs) {
    Velmora velmora;
    if (!velmora.Start(arguments)) {
        ADD_FAILURE() << "velmora did not start: " << velmora.Process().errorString().toStdString();
        // The default Ended has finished false and exit code -1, so a failed start cannot pass for
        // exit 0.
        return {};
    }
    return velmora.Finish(deadlineMs);
}

std::string Show(const Ended& run) {
    // Both outputs go in with one arg() call: a "%4" inside stdout is then left as text and not
    // replaced by stderr.
    return QStringLiteral("exit %1%2\nstdout: %3\nstderr: %4")
        .arg(run.exitCode)
        .arg(run.finished ? QString() : QStringLiteral(" (did not end in time)"))
        .arg(run.out, run.err)
        .toStdString();
}

}  // namespace velmora::cli
