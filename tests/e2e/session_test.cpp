// The whole program as a person uses it: Velmora in a real window on a private X server,
// worked with the mouse and keyboard through xdotool, against the virtual phone. What the
// program did is judged from the phone's side: its trace of every byte and its saved store.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <iostream>

#include "child_process.h"
#include "line_trace.h"
#include "phone_store.h"
#include "session_checks.h"
#include "x_display.h"

namespace velmora::e2e {
namespace {

constexpr char kWindowTitle[] = "Velmora 1.0";

// The window's geometry in twips, 15 to a pixel. The controls sit in Frame1, relative to it.
constexpr int kTwipsPerPixel = 15;
struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};
constexpr TwipsRect kClientArea{0, 0, 5055, 2880};
constexpr TwipsRect kFrame1{240, 120, 4575, 2175};
constexpr TwipsRect kStartButton{1680, 360, 1215, 375};
constexpr TwipsRect kContrastText{1920, 960, 975, 390};
constexpr TwipsRect kWriteContrastButton{3120, 960, 1215, 375};
// The credit line, outside the frame: a click there does nothing.
constexpr TwipsRect kLabel1{3120, 2400, 1935, 255};

constexpr int Pixels(int twips) {
    return twips / kTwipsPerPixel;
}

QPoint CentreOf(const TwipsRect& control, const TwipsRect* parent) {
    const int left = Pixels(control.left) + (parent != nullptr ? Pixels(parent->left) : 0);
    const int top = Pixels(control.top) + (parent != nullptr ? Pixels(parent->top) : 0);
    return {left + Pixels(control.width) / 2, top + Pixels(control.height) / 2};
}

// The block the phone holds at the start: a contrast of 32 in the first byte, then bytes
// that differ from one another, so a byte moved or lost in the write shows.
constexpr int kBlockSize = 45;
constexpr quint8 kContrastBefore = 0x20;
constexpr quint8 kBlockAttr = 0x03;
constexpr int kTypedValue = 42;
const std::vector<int> kTypedPrefixes{4, 42};  // the texts the box passes through: "4", "42"

QByteArray BlockBefore() {
    QByteArray block(kBlockSize, '\0');
    block[0] = static_cast<char>(kContrastBefore);
    for (int i = 1; i < kBlockSize; ++i) {
        block[i] = static_cast<char>(0x40 + 3 * i);
    }
    return block;
}

// Bounds for every wait of the driver.
constexpr int kPhoneStartMs = 10000;
constexpr int kWindowShowMs = 15000;
constexpr int kSessionStartMs = 15000;  // the boot, the info and speed checks, the read
constexpr int kExchangeMs = 10000;      // one live command, a write, the quit request
constexpr int kProgramEndMs = 10000;
constexpr int kToolMs = 10000;
constexpr int kTracePollMs = 20;
// After the phone has answered, the program still updates its window; this gives the
// repaint time to reach the screen before a screenshot.
constexpr int kRepaintMs = 400;

QString BuildDir() {
    const QString fromCtest = qEnvironmentVariable("VELMORA_BUILD_DIR");
    return fromCtest.isEmpty() ? QString::fromUtf8(VELMORA_E2E_BIN_DIR) : fromCtest;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        m_velmoraPath =
            QDir(QString::fromUtf8(VELMORA_E2E_BIN_DIR)).filePath(QStringLiteral("velmora"));
        m_phonePath =
            QDir(QString::fromUtf8(VELMORA_E2E_BIN_DIR)).filePath(QStringLiteral("velmora-phone"));
        for (const QString& program : {m_velmoraPath, m_phonePath}) {
            ASSERT_TRUE(QFileInfo(program).isExecutable())
                << qPrintable(program)
                << " is missing: build the targets velmora and velmora-phone "
                << "(./scripts/build) before running this test";
        }
        ASSERT_TRUE(QDir().mkpath(BuildDir() + QStringLiteral("/e2e-work")));
        m_work.emplace(BuildDir() + QStringLiteral("/e2e-work/run-XXXXXX"));
        ASSERT_TRUE(m_work->isValid())
            << "cannot make a work folder under " << qPrintable(BuildDir());
        m_screenshots = BuildDir() + QStringLiteral("/screenshots");
        ASSERT_TRUE(QDir().mkpath(m_screenshots));
    }

    void TearDown() override {
        if (!m_work) {
            return;
        }
        if (HasFailure()) {
            m_work->setAutoRemove(false);
            std::cerr << "Logs, trace and store kept in " << qPrintable(m_work->path()) << "\n"
                      << Tail(QStringLiteral("velmora.log")) << Tail(QStringLiteral("phone.log"));
        } else if (qEnvironmentVariable("VELMORA_E2E_KEEP") == QLatin1String("1")) {
            // Asked for by hand, e.g. to compare the phone's trace with another build's.
            m_work->setAutoRemove(false);
            std::cout << "Logs, trace and store kept in " << qPrintable(m_work->path()) << "\n";
        }
    }

    QString Work(const char* name) const { return m_work->filePath(QString::fromLatin1(name)); }

    // For the programs that open windows on the test's display; the work folder (mode 0700)
    // stands in for the session's runtime folder, which a bare test run has none of.
    QProcessEnvironment DisplayEnvironment() const {
        QProcessEnvironment environment = m_display.Environment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_work->path());
        return environment;
    }

    std::string Tail(const QString& name) const {
        QFile file(m_work->filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        constexpr qint64 kTailBytes = 4000;
        file.seek(std::max<qint64>(0, file.size() - kTailBytes));
        return "--- " + name.toStdString() + " ---\n" + file.readAll().toStdString() + "\n";
    }

    // Reads the trace over and over until `done` holds for it, for up to timeoutMs.
    template <typename Done>
    bool WaitForTrace(const char* what, int timeoutMs, Done done) {
        QDeadlineTimer deadline(timeoutMs);
        QString error;
        for (;;) {
            if (const std::optional<LineTrace> trace = ReadLineTrace(Work("trace.txt"), &error)) {
                m_trace = *trace;
                m_sent = DecodeSentStream(m_trace.toPhone);
                if (done()) {
                    return true;
                }
            }
            if (deadline.hasExpired() || !m_velmora.Running()) {
                ADD_FAILURE() << "waited " << timeoutMs << " ms for " << what
                              << (m_velmora.Running() ? "" : " but Velmora has ended") << ".\n"
                              << qPrintable(error) << "Velmora sent so far:\n"
                              << qPrintable(DescribeFrames(m_sent));
                return false;
            }
            QThread::msleep(kTracePollMs);
        }
    }

    // Saves the window as it looks now under build/screenshots. The grab goes to the work
    // folder first and is then put in place whole, so runs side by side never read one
    // another's half-written file.
    QImage Screenshot(const char* state) {
        QThread::msleep(kRepaintMs);
        const QString name = QStringLiteral("e2e-%1.png").arg(QLatin1String(state));
        const QString grabbed = m_work->filePath(name);
        const QStringList arguments{QStringLiteral("grab"), m_window, grabbed};
        const ToolResult result = RunTool(QString::fromUtf8(VELMORA_E2E_WINDOW_HELPER), arguments,
                                          DisplayEnvironment(), kToolMs);
        EXPECT_TRUE(result.Ok()) << qPrintable(
            Describe(QStringLiteral("velmora-e2e-window"), arguments, result));
        const QImage image(grabbed);
        EXPECT_FALSE(image.isNull()) << "no screenshot in " << qPrintable(grabbed);
        const QString published = m_screenshots + QLatin1Char('/') + name;
        const QString staged =
            published + QStringLiteral(".") + QFileInfo(m_work->path()).fileName();
        EXPECT_TRUE(QFile::copy(grabbed, staged) &&
                    std::rename(qPrintable(staged), qPrintable(published)) == 0)
            << "cannot put the screenshot in " << qPrintable(published);
        return image;
    }

    std::optional<QTemporaryDir> m_work;
    QString m_screenshots;
    QString m_velmoraPath;
    QString m_phonePath;
    // Stopped in the reverse order: the program, the phone, the X server.
    XDisplay m_display;
    ChildProcess m_phone{QStringLiteral("virtual phone")};
    ChildProcess m_velmora{QStringLiteral("velmora")};
    QString m_window;
    LineTrace m_trace;
    SentStream m_sent;
};

TEST_F(EndToEnd, InitTypeWriteExitAndCloseAsAPersonWould) {
    ASSERT_TRUE(m_display.Start(Work("xvfb.log"))) << qPrintable(m_display.Error());

    const QByteArray blockBefore = BlockBefore();
    ASSERT_TRUE(WritePhoneStore(Work("store.txt"), kContrastBlock, blockBefore, kBlockAttr));
    ASSERT_TRUE(m_phone.Start(m_phonePath,
                              {QStringLiteral("--trace"), Work("trace.txt"),
                               QStringLiteral("--store"), Work("store.txt")},
                              QProcessEnvironment::systemEnvironment(), Work("phone.log")))
        << qPrintable(m_phone.Error());
    const std::optional<QString> device = m_phone.ReadLine(kPhoneStartMs);
    ASSERT_TRUE(device && !device->isEmpty()) << "the phone named no device; see phone.log";

    ASSERT_TRUE(m_velmora.Start(m_velmoraPath, {QStringLiteral("--port"), *device},
                                DisplayEnvironment(), Work("velmora.log")))
        << qPrintable(m_velmora.Error());

    const std::optional<QString> window =
        m_display.FindWindow(QString::fromLatin1(kWindowTitle), kWindowShowMs);
    ASSERT_TRUE(window) << qPrintable(m_display.Error());
    m_window = *window;
    const std::optional<QSize> size = m_display.WindowSize(m_window);
    ASSERT_TRUE(size) << qPrintable(m_display.Error());
    EXPECT_EQ(*size, QSize(Pixels(kClientArea.width), Pixels(kClientArea.height)));
    const QImage opened = Screenshot("1-opened");

    const std::optional<QString> activation =
        m_display.Activate(m_window, CentreOf(kLabel1, nullptr));
    ASSERT_TRUE(activation) << qPrintable(m_display.Error());
    std::cout << "Window " << qPrintable(m_window) << " activated by " << qPrintable(*activation)
              << "\n";

    // Init: the boot, the info and speed checks, the read, and the value read sent back as a
    // live command, answered; then the window says "Service mode ready.".
    ASSERT_TRUE(m_display.Click(m_window, CentreOf(kStartButton, &kFrame1)))
        << qPrintable(m_display.Error());
    const QByteArray liveBefore = LiveContrastRequest(kContrastBefore);
    ASSERT_TRUE(
        WaitForTrace("the read and the live command of the value read", kSessionStartMs, [&] {
            const auto lastChunk =
                FindFrame(m_sent, BlockDataRequest(kReadChunk, kBlockSize - kReadChunk));
            const auto live = lastChunk ? FindFrame(m_sent, liveBefore, *lastChunk) : std::nullopt;
            return live && PhoneAnswered(m_trace, m_sent, *live);
        }));
    const QImage ready = Screenshot("2-service-ready");

    // A new contrast typed over the value read.
    ASSERT_TRUE(m_display.Click(m_window, CentreOf(kContrastText, &kFrame1)))
        << qPrintable(m_display.Error());
    ASSERT_TRUE(m_display.Key(QStringLiteral("ctrl+a"))) << qPrintable(m_display.Error());
    ASSERT_TRUE(m_display.Type(QString::number(kTypedValue))) << qPrintable(m_display.Error());
    ASSERT_TRUE(WaitForTrace("the live command of the value typed", kExchangeMs, [&] {
        const auto live = FindFrame(m_sent, LiveContrastRequest(kTypedValue));
        return live && PhoneAnswered(m_trace, m_sent, *live);
    }));
    const QImage typed = Screenshot("3-typed");

    ASSERT_TRUE(m_display.Click(m_window, CentreOf(kWriteContrastButton, &kFrame1)))
        << qPrintable(m_display.Error());
    ASSERT_TRUE(WaitForTrace("the commit of the write", kExchangeMs, [&] {
        const auto commit = FindFrame(m_sent, WriteCommit());
        return commit && PhoneAnswered(m_trace, m_sent, *commit);
    }));
    const QImage written = Screenshot("4-written");

    // "Exit": the start button's caption in the ready state.
    ASSERT_TRUE(m_display.Click(m_window, CentreOf(kStartButton, &kFrame1)))
        << qPrintable(m_display.Error());
    ASSERT_TRUE(WaitForTrace("the quit request", kExchangeMs,
                             [&] { return FindFrame(m_sent, QuitRequest()).has_value(); }));
    const QImage stopped = Screenshot("5-stopped");

    // The close box: without a window manager, the helper sends WM_DELETE_WINDOW itself.
    const QStringList closeArguments{QStringLiteral("close"), m_window};
    const ToolResult close = RunTool(QString::fromUtf8(VELMORA_E2E_WINDOW_HELPER), closeArguments,
                                     m_display.Environment(), kToolMs);
    ASSERT_TRUE(close.Ok()) << qPrintable(
        Describe(QStringLiteral("velmora-e2e-window"), closeArguments, close));
    ASSERT_TRUE(m_velmora.WaitForExit(kProgramEndMs))
        << "Velmora did not end within " << kProgramEndMs << " ms after its window was closed";
    EXPECT_EQ(m_velmora.ExitCode(), std::optional<int>(0)) << "Velmora crashed or failed";

    // The phone saves its store as it ends.
    m_phone.Stop();
    EXPECT_EQ(m_phone.ExitCode(), std::optional<int>(0)) << "the phone did not end cleanly";

    QString error;
    const std::optional<LineTrace> trace = ReadLineTrace(Work("trace.txt"), &error);
    ASSERT_TRUE(trace) << qPrintable(error);
    const SentStream sent = DecodeSentStream(trace->toPhone);
    const QStringList problems =
        CheckSession(sent, blockBefore, kBlockAttr, kTypedValue, kTypedPrefixes);
    EXPECT_TRUE(problems.isEmpty())
        << qPrintable(problems.join(QLatin1Char('\n'))) << "\nVelmora sent:\n"
        << qPrintable(DescribeFrames(sent));

    // The phone's own reading of the last request: it is back in its boot ROM only when it
    // took the quit request as one.
    QString notes;
    for (const QString& note : trace->notes) {
        notes += QStringLiteral("\n  ") + note;
    }
    ASSERT_FALSE(trace->requests.empty()) << "the phone understood no request at all";
    EXPECT_TRUE(trace->requests.back().startsWith(QLatin1String("QuitQuery")))
        << "the last request the phone understood is " << qPrintable(trace->requests.back())
        << ", not the quit request; its notes:" << qPrintable(notes);

    const std::optional<PhoneBlock> saved =
        ReadPhoneStore(Work("store.txt"), kContrastBlock, &error);
    ASSERT_TRUE(saved) << qPrintable(error);
    QByteArray expected = blockBefore;
    expected[0] = static_cast<char>(kTypedValue);
    EXPECT_EQ(Hex(saved->data), Hex(expected)) << "the block the phone saved";
    EXPECT_EQ(saved->attr, kBlockAttr);

    // Each step changed what the window shows; a grab of an empty or stale window would not.
    for (const QImage* image : {&opened, &ready, &typed, &written, &stopped}) {
        EXPECT_EQ(image->size(), *size);
    }
    EXPECT_NE(opened, ready) << "the window looked the same before Init and when ready";
    EXPECT_NE(ready, typed) << "typing did not change the window";
    EXPECT_NE(written, stopped) << "Exit did not change the window";
}

}  // namespace
}  // namespace velmora::e2e
