// The virtual phone's window beside Velmora's, both on a private X server and worked with
// the pointer and keyboard through xdotool: the phone starts switched off and answers only
// after its power button is pressed, and its drawn display follows the live contrast typed
// into Velmora. What the display shows is read off the screen.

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
#include "lcd_contrast.h"
#include "lcd_picture.h"
#include "line_trace.h"
#include "phone_store.h"
#include "phone_window_layout.h"
#include "session_checks.h"
#include "x_display.h"

namespace velmora::e2e {
namespace {

namespace layout = phone::layout;

constexpr char kVelmoraTitle[] = "Velmora 1.0";

// Velmora's controls, in twips (15 to a pixel) from its window's layout; those in Frame1
// are placed relative to it.
constexpr int kTwipsPerPixel = 15;
struct Twips {
    int left;
    int top;
    int width;
    int height;

    QPoint Centre(const Twips* parent = nullptr) const {
        const int x = left + (parent != nullptr ? parent->left : 0) + width / 2;
        const int y = top + (parent != nullptr ? parent->top : 0) + height / 2;
        return {x / kTwipsPerPixel, y / kTwipsPerPixel};
    }
};
constexpr Twips kVelmoraClient{0, 0, 5055, 2880};
constexpr Twips kFrame1{240, 120, 4575, 2175};
constexpr Twips kStartButton{1680, 360, 1215, 375};
constexpr Twips kContrastText{1920, 960, 975, 390};
constexpr Twips kLabel1{3120, 2400, 1935, 255};  // the credit line: a click there does nothing

// The phone's window goes to the right of Velmora's, as the demo places it; without a
// window manager both would open at the top left, one over the other.
constexpr int kWindowGap = 20;

// The contrast the phone holds, and the two values typed.
constexpr int kStoredContrast = 32;
constexpr int kLowContrast = 10;
constexpr int kHighContrast = 50;
constexpr int kBlockSize = 45;

// Bounds for every wait.
constexpr int kStartMs = 10000;     // a program's first line or its window
constexpr int kSessionMs = 15000;   // the boot, the checks, the read after power-on
constexpr int kExchangeMs = 10000;  // one live command, the quit request
constexpr int kScreenMs = 5000;     // the phone's display to show a new contrast
constexpr int kEndMs = 10000;
constexpr int kToolMs = 10000;
constexpr int kPollMs = 20;
// Probes the program is seen to send to the switched-off phone before its power is pressed.
constexpr int kProbesWhileOff = 2;

QString BuildDir() {
    const QString fromCtest = qEnvironmentVariable("VELMORA_BUILD_DIR");
    return fromCtest.isEmpty() ? QString::fromUtf8(VELMORA_E2E_BIN_DIR) : fromCtest;
}

QString Program(const char* name) {
    return QDir(QString::fromUtf8(VELMORA_E2E_BIN_DIR)).filePath(QString::fromLatin1(name));
}

double MeanBrightness(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            sum += qGray(image.pixel(x, y));
        }
    }
    return sum / (static_cast<double>(image.width()) * image.height());
}

class PhoneWindowEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"velmora", "velmora-phone"}) {
            ASSERT_TRUE(QFileInfo(Program(program)).isExecutable())
                << program << " is missing: build it (./scripts/build) before this test";
        }
        ASSERT_TRUE(QDir().mkpath(BuildDir() + QStringLiteral("/e2e-work")));
        m_work.emplace(BuildDir() + QStringLiteral("/e2e-work/phone-window-XXXXXX"));
        ASSERT_TRUE(m_work->isValid())
            << "cannot make a work folder under " << qPrintable(BuildDir());
        m_screenshots = BuildDir() + QStringLiteral("/screenshots");
        ASSERT_TRUE(QDir().mkpath(m_screenshots));
    }

    void TearDown() override {
        if (HasFailure() && m_work) {
            m_work->setAutoRemove(false);
            std::cerr << "Logs, trace, store and screens kept in " << qPrintable(m_work->path())
                      << "\n";
        }
    }

    QString Work(const char* name) const { return m_work->filePath(QString::fromLatin1(name)); }

    QProcessEnvironment DisplayEnvironment() const {
        QProcessEnvironment environment = m_display.Environment();
        // The work folder (mode 0700) stands in for the session's runtime folder.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_work->path());
        return environment;
    }

    ToolResult Run(const QString& program, const QStringList& arguments) {
        const ToolResult result = RunTool(program, arguments, DisplayEnvironment(), kToolMs);
        EXPECT_TRUE(result.Ok()) << qPrintable(Describe(program, arguments, result));
        return result;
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
            QThread::msleep(kPollMs);
        }
    }

    // Waits until the live command of `value` has reached the phone and been answered.
    bool WaitForLive(int value, int timeoutMs, std::size_t from = 0) {
        return WaitForTrace("the live command answered", timeoutMs, [&] {
            const auto live = FindFrame(m_sent, LiveContrastRequest(value), from);
            return live && PhoneAnswered(m_trace, m_sent, *live);
        });
    }

    // The phone's window as the X server shows it now.
    QImage GrabPhone() {
        const QString file = Work("grab.png");
        QFile::remove(file);
        Run(QString::fromUtf8(VELMORA_E2E_WINDOW_HELPER),
            {QStringLiteral("grab"), m_phoneWindow, file});
        return QImage(file);
    }

    // Grabs the phone's window until its display shows the idle picture at these levels,
    // for up to kScreenMs, and publishes the last grab as build/screenshots/phone-NAME.png.
    QImage WaitForDisplay(const QString& name, phone::LcdLevels levels) {
        const QImage expected =
            phone::RenderLcd(phone::LcdPicture::Idle(), levels, layout::kLcdScale);
        QDeadlineTimer deadline(kScreenMs);
        QImage window;
        do {
            window = GrabPhone();
            if (!window.isNull() &&
                window.copy(layout::kScreen).convertToFormat(expected.format()) == expected) {
                break;
            }
            QThread::msleep(kPollMs);
        } while (!deadline.hasExpired());
        Publish(window, name);
        const QImage screen = window.copy(layout::kScreen).convertToFormat(expected.format());
        if (screen != expected) {
            expected.save(m_work->filePath(QStringLiteral("expected-%1.png").arg(name)));
            ADD_FAILURE() << "the phone's display did not show " << qPrintable(name) << " within "
                          << kScreenMs << " ms (levels " << levels.foreground << "/"
                          << levels.background << "); see build/screenshots/phone-"
                          << qPrintable(name) << ".png";
        }
        return screen;
    }

    // Puts the screenshot in place whole, so runs side by side never read a half file.
    void Publish(const QImage& image, const QString& name) {
        const QString published = m_screenshots + QStringLiteral("/phone-%1.png").arg(name);
        const QString staged = published + QLatin1Char('.') + QFileInfo(m_work->path()).fileName();
        EXPECT_TRUE(image.save(staged, "PNG") &&
                    std::rename(qPrintable(staged), qPrintable(published)) == 0)
            << "cannot write " << qPrintable(published);
    }

    std::optional<QTemporaryDir> m_work;
    QString m_screenshots;
    // Stopped in the reverse order: Velmora, the phone, the X server.
    XDisplay m_display;
    ChildProcess m_phone{QStringLiteral("virtual phone")};
    ChildProcess m_velmora{QStringLiteral("velmora")};
    QString m_phoneWindow;
    LineTrace m_trace;
    SentStream m_sent;
};

TEST_F(PhoneWindowEndToEnd, PowerOnAfterInitThenTheDisplayFollowsTheLiveContrast) {
    ASSERT_TRUE(m_display.Start(Work("xvfb.log"))) << qPrintable(m_display.Error());
    QByteArray block(kBlockSize, '\x11');
    block[0] = static_cast<char>(kStoredContrast);
    ASSERT_TRUE(WritePhoneStore(Work("store.txt"), kContrastBlock, block, 0));

    ASSERT_TRUE(m_phone.Start(Program("velmora-phone"),
                              {QStringLiteral("--window"), QStringLiteral("--trace"),
                               Work("trace.txt"), QStringLiteral("--store"), Work("store.txt")},
                              DisplayEnvironment(), Work("phone.log")))
        << qPrintable(m_phone.Error());
    const std::optional<QString> device = m_phone.ReadLine(kStartMs);
    ASSERT_TRUE(device && !device->isEmpty()) << "the phone named no device; see phone.log";
    const std::optional<QString> phoneWindow =
        m_display.FindWindow(QString::fromLatin1(layout::kWindowTitle), kStartMs);
    ASSERT_TRUE(phoneWindow) << qPrintable(m_display.Error());
    m_phoneWindow = *phoneWindow;
    EXPECT_EQ(m_display.WindowSize(m_phoneWindow), QSize(layout::kWidth, layout::kHeight));
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("windowmove"), m_phoneWindow,
         QString::number(kVelmoraClient.width / kTwipsPerPixel + kWindowGap), QStringLiteral("0")});
    WaitForDisplay(QStringLiteral("off"), phone::LcdLevelsOff());

    ASSERT_TRUE(m_velmora.Start(Program("velmora"), {QStringLiteral("--port"), *device},
                                DisplayEnvironment(), Work("velmora.log")))
        << qPrintable(m_velmora.Error());
    const std::optional<QString> velmora =
        m_display.FindWindow(QString::fromLatin1(kVelmoraTitle), kStartMs);
    ASSERT_TRUE(velmora) << qPrintable(m_display.Error());
    ASSERT_TRUE(m_display.Activate(*velmora, kLabel1.Centre())) << qPrintable(m_display.Error());

    // Init: Velmora probes a phone that is off, and nothing answers.
    ASSERT_TRUE(m_display.Click(*velmora, kStartButton.Centre(&kFrame1)))
        << qPrintable(m_display.Error());
    ASSERT_TRUE(WaitForTrace("probes on the line", kSessionMs,
                             [&] { return m_sent.probes >= kProbesWhileOff; }));
    EXPECT_TRUE(m_trace.fromPhone.empty()) << "the phone answered while switched off";
    EXPECT_TRUE(m_trace.requests.empty()) << "the phone heard a probe while switched off";

    // Power on: the next probe is answered, the session starts and sends the stored value.
    ASSERT_TRUE(m_display.Click(m_phoneWindow, layout::kPowerButton.center()))
        << qPrintable(m_display.Error());
    ASSERT_TRUE(WaitForLive(kStoredContrast, kSessionMs));
    ASSERT_FALSE(m_trace.requests.empty());
    EXPECT_EQ(m_trace.requests.front(), QStringLiteral("Probe n=1"))
        << "the first probe after power-on was not the one answered";
    const QImage atStored =
        WaitForDisplay(QString::number(kStoredContrast), phone::LcdLevelsFor(kStoredContrast));

    // The values typed over the one read, each a live command the display follows.
    ASSERT_TRUE(m_display.Activate(*velmora, kLabel1.Centre())) << qPrintable(m_display.Error());
    ASSERT_TRUE(m_display.Click(*velmora, kContrastText.Centre(&kFrame1)))
        << qPrintable(m_display.Error());
    ASSERT_TRUE(m_display.Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(m_display.Type(QString::number(kLowContrast))) << qPrintable(m_display.Error());
    ASSERT_TRUE(WaitForLive(kLowContrast, kExchangeMs));
    const QImage atLow =
        WaitForDisplay(QString::number(kLowContrast), phone::LcdLevelsFor(kLowContrast));
    ASSERT_TRUE(m_display.Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(m_display.Type(QString::number(kHighContrast))) << qPrintable(m_display.Error());
    ASSERT_TRUE(WaitForLive(kHighContrast, kExchangeMs));
    const QImage atHigh =
        WaitForDisplay(QString::number(kHighContrast), phone::LcdLevelsFor(kHighContrast));

    // Low values fade the picture into a light panel; high ones darken the panel too.
    const double stored = MeanBrightness(atStored);
    const double low = MeanBrightness(atLow);
    const double high = MeanBrightness(atHigh);
    std::cout << "Mean brightness of the display: " << low << " at " << kLowContrast << ", "
              << stored << " at " << kStoredContrast << ", " << high << " at " << kHighContrast
              << "\n";
    EXPECT_GT(low, stored);
    EXPECT_LT(high, stored);

    // "Exit": the quit takes the phone back to normal, at the stored contrast again.
    ASSERT_TRUE(m_display.Click(*velmora, kStartButton.Centre(&kFrame1)))
        << qPrintable(m_display.Error());
    ASSERT_TRUE(WaitForTrace("the quit request", kExchangeMs,
                             [&] { return FindFrame(m_sent, QuitRequest()).has_value(); }));
    const QImage afterQuit =
        WaitForDisplay(QStringLiteral("after-quit"), phone::LcdLevelsFor(kStoredContrast));
    EXPECT_EQ(afterQuit, atStored);

    Run(QString::fromUtf8(VELMORA_E2E_WINDOW_HELPER), {QStringLiteral("close"), *velmora});
    ASSERT_TRUE(m_velmora.WaitForExit(kEndMs)) << "Velmora did not end after its close";
    EXPECT_EQ(m_velmora.ExitCode(), std::optional<int>(0));
    m_phone.Stop();
    EXPECT_EQ(m_phone.ExitCode(), std::optional<int>(0)) << "the phone did not end cleanly";
}

}  // namespace
}  // namespace velmora::e2e
