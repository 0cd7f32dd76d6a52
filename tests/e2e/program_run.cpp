/*
 * Runs the virtual phone and Velmora as separate processes on one private display and lets a test
 * follow them through the trace file the phone writes. StartPhone comes first: it makes the work
 * folder, the display, the store and the device name that StartVelmora and the helpers depend on.
 * Waiting means rereading the trace until a condition holds, and pictures come from a window
 * helper by way of a file. Failures leave their reason in m_error. Finish comes last and decides
 * whether the work folder outlives the run.
 */
#include "program_run.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

#include "session_checks.h"
#include "window_layout.h"

namespace velmora::e2e {

namespace {

constexpr char kWindowTitle[] = "Velmora 1.0";

// Bounds for the start of each process, and for the short tools.
constexpr int kPhoneStartMs = 10000;
constexpr int kWindowShowMs = 15000;
// Under Wine the first window of a run may wait for Wine's own programs (its server, the
// desktop) to start.
constexpr int kWineWindowShowMs = 60000;
constexpr int kToolMs = 10000;
constexpr int kTracePollMs = 20;
// After the phone has answered, the program still updates its window; this gives the
// repaint time to reach the screen before a screenshot.
constexpr int kRepaintMs = 400;
constexpr qint64 kTailBytes = 4000;

QString BinDir() {
    return QString::fromUtf8(VELMORA_E2E_BIN_DIR);
}

QString VelmoraProgram() {
    return QDir(BinDir()).filePath(QStringLiteral("velmora"));
}

QString PhoneProgram() {
    return QDir(BinDir()).filePath(QStringLiteral("velmora-phone"));
}

QString WindowHelper() {
    return QString::fromUtf8(VELMORA_E2E_WINDOW_HELPER);
}

// An unset or empty variable falls back to the folder of the programs.
QString BuildDir() {
    const QString fromCtest = qEnvironmentVariable("VELMORA_BUILD_DIR");
    return fromCtest.isEmpty() ? BinDir() : fromCtest;
}

}  // namespace

// Takes a point on the monotonic clock rather than a duration, so time the caller has already
// spent is not added to the wait. A point in the past returns at once. The remainder is cut to
// whole microseconds: 2,500,999 ns left sleeps for 2500 us.
void SleepUntilNs(qint64 ns) {
    const qint64 left = ns - MonotonicNs();
    if (left > 0) {
        QThread::usleep(static_cast<unsigned long>(left / 1000));
    }
}

ProgramRun::ProgramRun(QString screenshotPrefix) : m_screenshotPrefix(std::move(screenshotPrefix)) {
    // Under Wine "phone" becomes "wine-phone", which keeps those screenshots from replacing the
    // ones of a native run.
    if (m_wine) {
        m_screenshotPrefix.prepend(QStringLiteral("wine-"));
    }
}

ProgramRun::~ProgramRun() = default;

// Needs the work folder, so it may be called only once StartPhone has made m_work.
QString ProgramRun::Work(const char* name) const {
    return m_work->filePath(QString::fromLatin1(name));
}

QProcessEnvironment ProgramRun::DisplayEnvironment() const {
    // The work folder (mode 0700) stands in for the session's runtime folder, which a bare
    // test run has none of.
    QProcessEnvironment environment = m_display.Environment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_work->path());
    return environment;
}

bool ProgramRun::Start(const QByteArray& block, quint8 attr, const QStringList& phoneOptions) {
    return StartPhone(block, attr, phoneOptions) && StartVelmora();
}

// Each step uses what the one before it left: the folder holds the display's log and the store,
// and the phone needs both the display and the store's path. A failure returns at once with the
// reason in m_error and leaves what was already started to its owners.
bool ProgramRun::StartPhone(const QByteArray& block, quint8 attr, const QStringList& phoneOptions) {
    // Velmora is checked here too, although it starts later, so that an incomplete build is
    // reported before any process is launched.
    for (const QString& program : {VelmoraProgram(), PhoneProgram()}) {
        if (!QFileInfo(program).isExecutable()) {
            m_error = program + QStringLiteral(
                                    " is missing: build the targets velmora and velmora-phone "
                                    "(./scripts/build) before running this test");
            return false;
        }
    }
    m_screenshots = BuildDir() + QStringLiteral("/screenshots");
    if (!QDir().mkpath(BuildDir() + QStringLiteral("/e2e-work")) || !QDir().mkpath(m_screenshots)) {
        m_error = QStringLiteral("cannot make the work and screenshot folders under ") + BuildDir();
        return false;
    }
    // The X's are replaced to make a unique name, so runs side by side share the screenshot folder
    // but not their logs, traces or stores.
    m_work.emplace(BuildDir() + QStringLiteral("/e2e-work/run-XXXXXX"));
    if (!m_work->isValid()) {
        m_error = QStringLiteral("cannot make a work folder under ") + BuildDir();
        return false;
    }

    if (!m_display.Start(Work("xvfb.log"))) {
        m_error = m_display.Error();
        return false;
    }
    if (!WritePhoneStore(Work("store.txt"), kContrastBlock, block, attr)) {
        m_error = QStringLiteral("cannot write the phone's store ") + Work("store.txt");
        return false;
    }
    QStringList phoneArguments{QStringLiteral("--trace"), Work("trace.txt"),
                               QStringLiteral("--store"), Work("store.txt")};
    phoneArguments += phoneOptions;
    if (!m_phone.Start(PhoneProgram(), phoneArguments, DisplayEnvironment(), Work("phone.log"))) {
        m_error = m_phone.Error();
        return false;
    }
    // This line of the phone's output names the device that Velmora is later given as its port. An
    // empty line counts as a failure, just like none in time.
    const std::optional<QString> device = m_phone.ReadLine(kPhoneStartMs);
    if (!device || device->isEmpty()) {
        m_error =
            QStringLiteral("the phone named no device within %1 ms; see ").arg(kPhoneStartMs) +
            Work("phone.log");
        return false;
    }
    m_device = *device;
    return true;
}

// Requires a successful StartPhone, for m_device, the display and the work folder. Success means
// more than a running process: the window has been found, has the expected size and has been
// activated.
bool ProgramRun::StartVelmora() {
    QString program = VelmoraProgram();
    QStringList arguments{QStringLiteral("--port"), m_device};
    QProcessEnvironment environment = DisplayEnvironment();
    if (m_wine) {
        // Wine programs open ports by COM name, so the phone's device is linked to one. The link
        // is held in a member because it must last beyond this function, while Velmora uses the
        // port.
        m_comLink.emplace(m_wine->dosDevices, m_device);
        if (m_comLink->Name().isEmpty()) {
            m_error = QStringLiteral("no COM port of the Wine prefix was free to link to ") +
                      m_device + QStringLiteral(" in ") + m_wine->dosDevices;
            return false;
        }
        program = m_wine->runner;
        arguments = QStringList{m_wine->program, QStringLiteral("--port"), m_comLink->Name()};
        if (!m_consoleEvents.isEmpty()) {
            // The helper starts it as Windows does, by its Windows path.
            arguments[0] = cli::WindowsPathOf(m_wine->program);
            // The helper goes in front only after arguments[0] was replaced; the other way round,
            // the replacement would overwrite the helper. The runner then gets helper, Windows
            // path, --port, COM name.
            arguments.prepend(m_consoleEvents);
            // Must precede Start, because SendConsoleEvent later writes to this process's input.
            m_velmora.KeepInput();
        }
        // Qt on Windows has its own platform plugin only.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    }
    if (!m_velmora.Start(program, arguments, environment, Work("velmora.log"))) {
        m_error = m_velmora.Error();
        return false;
    }
    const std::optional<QString> window = m_display.FindWindow(
        QString::fromLatin1(kWindowTitle), m_wine ? kWineWindowShowMs : kWindowShowMs);
    if (!window) {
        m_error = m_display.Error();
        return false;
    }
    m_window = *window;
    const std::optional<QSize> size = m_display.WindowSize(m_window);
    // Tests compute their click points from the layout, so in a window of another size the clicks
    // could miss their controls.
    if (!size || *size != SizeOf(kClientArea)) {
        m_error = QStringLiteral("the window is not the size of its layout: %1")
                      .arg(size ? QStringLiteral("%1 x %2").arg(size->width()).arg(size->height())
                                : m_display.Error());
        return false;
    }
    if (!m_display.Activate(m_window, CentreOf(kLabel1, nullptr))) {
        m_error = m_display.Error();
        return false;
    }
    return true;
}

// Reads the whole file anew and replaces m_trace and m_sent together, so the two describe the same
// moment. If reading fails, both keep their earlier contents.
bool ProgramRun::ReadTrace() {
    QString error;
    std::optional<test::PhoneTrace> trace = test::ReadPhoneTrace(Work("trace.txt"), error);
    if (!trace) {
        m_error = error;
        return false;
    }
    m_trace = *std::move(trace);
    m_sent = test::DecodeSentStream(m_trace);
    return true;
}

// Works only when Velmora was started through the console helper, whose input takes one event per
// line; hence the added newline.
bool ProgramRun::SendConsoleEvent(const char* event) {
    if (m_consoleEvents.isEmpty()) {
        m_error = QStringLiteral("velmora was not started through the console's helper");
        return false;
    }
    if (!m_velmora.Write(QByteArray(event) + '\n')) {
        m_error = m_velmora.Error();
        return false;
    }
    return true;
}

// Gives up early once Velmora has ended, instead of sitting out the timeout; WaitForPhone keeps
// waiting in that case.
bool ProgramRun::WaitForTrace(const QString& what, int timeoutMs,
                              const std::function<bool()>& done) {
    return PollTrace(what, timeoutMs, done, true);
}

bool ProgramRun::WaitForPhone(const QString& what, int timeoutMs,
                              const std::function<bool()>& done) {
    return PollTrace(what, timeoutMs, done, false);
}

bool ProgramRun::PollTrace(const QString& what, int timeoutMs, const std::function<bool()>& done,
                           bool whileVelmoraRuns) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const bool read = ReadTrace();
        // The condition is tested before the deadline, so even a timeout of 0 gets one full read,
        // and a condition met late still counts. After a failed read it is not tested, as it would
        // judge old data.
        if (read && done()) {
            return true;
        }
        const bool velmoraEnded = whileVelmoraRuns && !m_velmora.Running();
        if (deadline.hasExpired() || velmoraEnded) {
            // The old m_error, set by a failed ReadTrace, is worked into the text before being
            // overwritten. The four strings go in with one arg call, so a percent sign inside them
            // is not taken for a place marker.
            m_error =
                QStringLiteral("waited %1 ms for %2%3.\n%4Velmora sent:\n%5")
                    .arg(timeoutMs)
                    .arg(what, velmoraEnded ? QStringLiteral(", but it ended") : QString(),
                         read ? QString() : m_error + QLatin1Char('\n'), DescribeFrames(m_sent));
            return false;
        }
        QThread::msleep(kTracePollMs);
    }
}

bool ProgramRun::RunOnDisplay(const QString& program, const QStringList& arguments) {
    const ToolResult result = RunToolOnDisplay(program, arguments);
    if (!result.Ok()) {
        m_error = Describe(program, arguments, result);
        return false;
    }
    return true;
}

// Hands back the raw result and leaves m_error alone, for callers that judge a tool's outcome
// themselves; RunOnDisplay turns a failure into m_error.
ToolResult ProgramRun::RunToolOnDisplay(const QString& program,
                                        const QStringList& arguments) const {
    return RunTool(program, arguments, DisplayEnvironment(), kToolMs);
}

bool ProgramRun::CloseWindow(const QString& window) {
    // Without a window manager, the helper sends WM_DELETE_WINDOW itself.
    return RunOnDisplay(WindowHelper(), {QStringLiteral("close"), window});
}

QImage ProgramRun::Grab(const QString& window) {
    const QString file = Work("grab.png");
    // Every grab uses the same file name, so the old picture is removed first; otherwise a helper
    // that wrote nothing would pass off the previous grab as the new one.
    QFile::remove(file);
    if (!RunOnDisplay(WindowHelper(), {QStringLiteral("grab"), window, file})) {
        return {};
    }
    const QImage image(file);
    if (image.isNull()) {
        m_error = QStringLiteral("the window helper left no picture in ") + file;
    }
    return image;
}

bool ProgramRun::Publish(const QImage& image, const QString& state) {
    // Written beside and then put in place whole, so that runs side by side never read a
    // half-written file.
    const QString published =
        m_screenshots + QStringLiteral("/%1-%2.png").arg(m_screenshotPrefix, state);
    // The run folder's name makes the staged file unique, as in phone-off.png.run-AbC123. It lies
    // in the same folder as its target, so the rename stays within one file system. The format is
    // named in save because the suffix no longer tells it.
    const QString staged = published + QLatin1Char('.') + QFileInfo(m_work->path()).fileName();
    if (!image.save(staged, "PNG") || std::rename(qPrintable(staged), qPrintable(published)) != 0) {
        m_error = QStringLiteral("cannot put the screenshot in ") + published;
        return false;
    }
    return true;
}

// Returns a null image when publishing fails too, even though the grab succeeded, so callers need
// to check only the image.
QImage ProgramRun::Screenshot(const QString& state) {
    QThread::msleep(kRepaintMs);
    const QImage image = Grab(m_window);
    if (image.isNull() || !Publish(image, state)) {
        return {};
    }
    return image;
}

QString ProgramRun::WorkFile(const QString& name) const {
    return m_work->filePath(name);
}

std::optional<PhoneBlock> ProgramRun::StopPhoneAndReadStore() {
    // The phone is stopped before its store is read, so that the file is not read while the phone
    // may still be writing it.
    m_phone.Stop();
    return ReadPhoneStore(Work("store.txt"), kContrastBlock, &m_error);
}

QString ProgramRun::Tail(const QString& name) const {
    QFile file(m_work->filePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // A 10,000-byte log is read from byte 6000; for one shorter than kTailBytes the difference is
    // negative and max starts it at 0.
    file.seek(std::max<qint64>(0, file.size() - kTailBytes));
    return QStringLiteral("--- %1 ---\n%2\n").arg(name, QString::fromUtf8(file.readAll()));
}

// Without a work folder there is nothing to keep or report. Otherwise the folder is deleted along
// with m_work unless auto-removal is turned off here, which a failure does, adding the ends of
// both logs to the returned text. A log that cannot be opened, such as Velmora's if it was not
// started, adds nothing.
QString ProgramRun::Finish(bool failed) {
    if (!m_work) {
        return {};
    }
    if (failed) {
        m_work->setAutoRemove(false);
        return QStringLiteral("Logs, trace and store kept in %1\n").arg(m_work->path()) +
               Tail(QStringLiteral("velmora.log")) + Tail(QStringLiteral("phone.log"));
    }
    if (qEnvironmentVariable("VELMORA_E2E_KEEP") == QLatin1String("1")) {
        // Asked for by hand, e.g. to compare the phone's trace with another build's.
        m_work->setAutoRemove(false);
        return QStringLiteral("Logs, trace and store kept in %1\n").arg(m_work->path());
    }
    return {};
}

}  // namespace velmora::e2e
