// The virtual phone's window beside Velmora's, both on a private X server and worked with
// the pointer and keyboard through xdotool: the phone starts switched off and answers only
// after its power button is pressed, and its drawn display follows the live contrast typed
// into Velmora. What the display shows is read off the screen.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QImage>
#include <QThread>
#include <iostream>

#include "lcd_contrast.h"
#include "lcd_picture.h"
#include "phone_window_layout.h"
#include "program_run.h"
#include "session_checks.h"
#include "support/hex.h"
#include "window_layout.h"

namespace velmora::e2e {
namespace {

namespace layout = phone::layout;

// The phone's window goes to the right of Velmora's, as the demo places it; without a
// window manager both would open at the top left, one over the other.
constexpr int kWindowGap = 20;

// The contrast the phone holds, and the two values typed.
constexpr int kStoredContrast = 32;
constexpr int kLowContrast = 10;
constexpr int kHighContrast = 50;
constexpr int kBlockSize = 45;
constexpr quint8 kBlockAttr = 0x03;
// One click in the slider's track, right of the handle: the large step up.
constexpr int kSliderLargeStep = 5;
constexpr double kRightOfHandle = 0.9;
constexpr double kGrooveRow = 1.0 / 3;

// Bounds for every wait.
constexpr int kStartMs = 10000;     // the phone's window
constexpr int kSessionMs = 15000;   // the boot, the checks, the read after power-on
constexpr int kExchangeMs = 10000;  // one live command, the quit request
constexpr int kScreenMs = 5000;     // the phone's display to show a new contrast
constexpr int kEndMs = 10000;
constexpr int kPollMs = 20;
// Probes the program is seen to send to the switched-off phone before its power is pressed.
constexpr int kProbesWhileOff = 2;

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
    void TearDown() override {
        const QString kept = m_run.Finish(HasFailure());
        if (!kept.isEmpty()) {
            std::cerr << qPrintable(kept);
        }
    }

    // Waits until the live command of `value` has reached the phone and been answered.
    bool WaitForLive(int value, int timeoutMs, std::size_t from = 0) {
        return m_run.WaitForTrace(QStringLiteral("the live command answered"), timeoutMs, [&] {
            const auto live = FindFrame(m_run.Sent(), LiveContrastRequest(value), from);
            return live && PhoneAnswered(m_run.Trace(), m_run.Sent(), *live);
        });
    }

    // Grabs the phone's window until its display shows the idle picture at these levels,
    // for up to kScreenMs, and publishes the last grab as build/screenshots/phone-NAME.png.
    QImage WaitForDisplay(const QString& name, phone::LcdLevels levels) {
        const QImage expected =
            phone::RenderLcd(phone::LcdPicture::Idle(), levels, layout::kLcdScale);
        QDeadlineTimer deadline(kScreenMs);
        QImage window;
        do {
            window = m_run.Grab(m_phoneWindow);
            if (!window.isNull() &&
                window.copy(layout::kScreen).convertToFormat(expected.format()) == expected) {
                break;
            }
            QThread::msleep(kPollMs);
        } while (!deadline.hasExpired());
        if (window.isNull()) {
            ADD_FAILURE() << "no grab of the phone's window: " << qPrintable(m_run.Error());
            return window;
        }
        EXPECT_TRUE(m_run.Publish(window, name)) << qPrintable(m_run.Error());
        const QImage screen = window.copy(layout::kScreen).convertToFormat(expected.format());
        if (screen != expected) {
            expected.save(m_run.WorkFile(QStringLiteral("expected-%1.png").arg(name)));
            ADD_FAILURE() << "the phone's display did not show " << qPrintable(name) << " within "
                          << kScreenMs << " ms (levels " << levels.foreground << "/"
                          << levels.background << "); see build/screenshots/phone-"
                          << qPrintable(name) << ".png";
        }
        return screen;
    }

    // The phone, switched off, in its window right of where Velmora's opens, on a store
    // that holds `block` as the contrast block with `attr`.
    void StartPhoneWindow(const QByteArray& block, quint8 attr) {
        ASSERT_TRUE(m_run.StartPhone(block, attr, {QStringLiteral("--window")}))
            << qPrintable(m_run.Error());
        XDisplay& display = m_run.Display();
        const std::optional<QString> phoneWindow =
            display.FindWindow(QString::fromLatin1(layout::kWindowTitle), kStartMs);
        ASSERT_TRUE(phoneWindow) << qPrintable(display.Error());
        m_phoneWindow = *phoneWindow;
        EXPECT_EQ(display.WindowSize(m_phoneWindow), QSize(layout::kWidth, layout::kHeight));
        EXPECT_TRUE(m_run.RunOnDisplay(
            QStringLiteral("xdotool"),
            {QStringLiteral("windowmove"), m_phoneWindow,
             QString::number(Pixels(kClientArea.width) + kWindowGap), QStringLiteral("0")}))
            << qPrintable(m_run.Error());
        WaitForDisplay(QStringLiteral("off"), phone::LcdLevelsOff());
    }

    // Init on Velmora's window, probes to the phone that is off, then its power button:
    // the session starts and sends the stored value back as a live command.
    void InitThenPowerOn(int storedContrast) {
        XDisplay& display = m_run.Display();
        ASSERT_TRUE(display.Click(m_run.Window(), CentreOf(kStartButton, &kFrame1)))
            << qPrintable(display.Error());
        ASSERT_TRUE(m_run.WaitForTrace(QStringLiteral("probes on the line"), kSessionMs, [&] {
            return m_run.Sent().probes >= kProbesWhileOff;
        })) << qPrintable(m_run.Error());
        EXPECT_TRUE(test::BytesOnLine(m_run.Trace(), test::TraceKind::ToProgram).isEmpty())
            << "the phone answered while switched off";
        EXPECT_TRUE(test::Requests(m_run.Trace()).isEmpty())
            << "the phone heard a probe while switched off";

        ASSERT_TRUE(display.Click(m_phoneWindow, layout::kPowerButton.center()))
            << qPrintable(display.Error());
        ASSERT_TRUE(WaitForLive(storedContrast, kSessionMs)) << qPrintable(m_run.Error());
        const QStringList requests = test::Requests(m_run.Trace());
        ASSERT_FALSE(requests.isEmpty());
        EXPECT_EQ(requests.front(), QStringLiteral("Probe n=1"))
            << "the first probe after power-on was not the one answered";
    }

    ProgramRun m_run{QStringLiteral("phone")};
    QString m_phoneWindow;
};

TEST_F(PhoneWindowEndToEnd, PowerOnAfterInitThenTheDisplayFollowsTheLiveContrast) {
    QByteArray block(kBlockSize, '\x11');
    block[0] = static_cast<char>(kStoredContrast);
    ASSERT_NO_FATAL_FAILURE(StartPhoneWindow(block, 0));
    XDisplay& display = m_run.Display();

    // Velmora's window at its layout's size, with the keyboard focus.
    ASSERT_TRUE(m_run.StartVelmora()) << qPrintable(m_run.Error());
    const QString& velmora = m_run.Window();

    // Init: Velmora probes a phone that is off, and nothing answers; power on: the next
    // probe is answered, the session starts and sends the stored value.
    ASSERT_NO_FATAL_FAILURE(InitThenPowerOn(kStoredContrast));
    const QImage atStored =
        WaitForDisplay(QString::number(kStoredContrast), phone::LcdLevelsFor(kStoredContrast));

    // The values typed over the one read, each a live command the display follows.
    ASSERT_TRUE(display.Activate(velmora, CentreOf(kLabel1, nullptr)))
        << qPrintable(display.Error());
    ASSERT_TRUE(display.Click(velmora, CentreOf(kContrastText, &kFrame1)))
        << qPrintable(display.Error());
    ASSERT_TRUE(display.Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(display.Type(QString::number(kLowContrast))) << qPrintable(display.Error());
    ASSERT_TRUE(WaitForLive(kLowContrast, kExchangeMs)) << qPrintable(m_run.Error());
    const QImage atLow =
        WaitForDisplay(QString::number(kLowContrast), phone::LcdLevelsFor(kLowContrast));
    ASSERT_TRUE(display.Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(display.Type(QString::number(kHighContrast))) << qPrintable(display.Error());
    ASSERT_TRUE(WaitForLive(kHighContrast, kExchangeMs)) << qPrintable(m_run.Error());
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
    ASSERT_TRUE(display.Click(velmora, CentreOf(kStartButton, &kFrame1)))
        << qPrintable(display.Error());
    ASSERT_TRUE(m_run.WaitForTrace(QStringLiteral("the quit request"), kExchangeMs, [&] {
        return FindFrame(m_run.Sent(), QuitRequest()).has_value();
    })) << qPrintable(m_run.Error());
    const QImage afterQuit =
        WaitForDisplay(QStringLiteral("after-quit"), phone::LcdLevelsFor(kStoredContrast));
    EXPECT_EQ(afterQuit, atStored);

    EXPECT_TRUE(m_run.CloseWindow(velmora)) << qPrintable(m_run.Error());
    ASSERT_TRUE(m_run.Velmora().WaitForExit(kEndMs)) << "Velmora did not end after its close";
    EXPECT_EQ(m_run.Velmora().ExitCode(), std::optional<int>(0));
    m_run.Phone().Stop();
    EXPECT_EQ(m_run.Phone().ExitCode(), std::optional<int>(0)) << "the phone did not end cleanly";
}

// The service as a person works it, the phone switched on once Init has begun to probe: one
// step of the slider, "Write contrast", "Exit", the close box. Judged on every byte the phone
// saw and its saved store; each state of Velmora's window is saved as a screenshot. Run under
// Wine too (./scripts/windows test), with velmora.exe in the window.
TEST_F(PhoneWindowEndToEnd, PowerOnAfterInitThenASliderStepIsWrittenAndTheWindowExits) {
    const QByteArray blockBefore = BlockWithContrast(kStoredContrast, kBlockSize);
    ASSERT_NO_FATAL_FAILURE(StartPhoneWindow(blockBefore, kBlockAttr));
    ASSERT_TRUE(m_run.StartVelmora()) << qPrintable(m_run.Error());
    XDisplay& display = m_run.Display();
    const QString& velmora = m_run.Window();
    const auto screenshot = [&](const char* state) {
        const QImage image = m_run.Screenshot(QString::fromLatin1(state));
        EXPECT_FALSE(image.isNull()) << qPrintable(m_run.Error());
        EXPECT_EQ(image.size(), SizeOf(kClientArea)) << state;
        return image;
    };
    const QImage opened = screenshot("1-opened");

    ASSERT_NO_FATAL_FAILURE(InitThenPowerOn(kStoredContrast));
    const QImage ready = screenshot("2-service-ready");

    const int stepped = kStoredContrast + kSliderLargeStep;
    const std::size_t afterRead = *FindFrame(m_run.Sent(), LiveContrastRequest(kStoredContrast));
    ASSERT_TRUE(
        display.Click(velmora, PointIn(kContrastSlider, &kFrame1, kRightOfHandle, kGrooveRow)))
        << qPrintable(display.Error());
    ASSERT_TRUE(WaitForLive(stepped, kExchangeMs, afterRead + 1)) << qPrintable(m_run.Error());
    const QImage afterStep = screenshot("3-slider-step");

    ASSERT_TRUE(display.Click(velmora, CentreOf(kWriteContrastButton, &kFrame1)))
        << qPrintable(display.Error());
    ASSERT_TRUE(m_run.WaitForTrace(QStringLiteral("the commit of the write"), kExchangeMs, [&] {
        const auto commit = FindFrame(m_run.Sent(), WriteCommit(), afterRead);
        return commit && PhoneAnswered(m_run.Trace(), m_run.Sent(), *commit);
    })) << qPrintable(m_run.Error());
    const QImage written = screenshot("4-written");

    // "Exit": the start button's caption in the ready state.
    ASSERT_TRUE(display.Click(velmora, CentreOf(kStartButton, &kFrame1)))
        << qPrintable(display.Error());
    ASSERT_TRUE(m_run.WaitForTrace(QStringLiteral("the quit request"), kExchangeMs, [&] {
        return FindFrame(m_run.Sent(), QuitRequest()).has_value();
    })) << qPrintable(m_run.Error());
    const QImage stopped = screenshot("5-stopped");

    ASSERT_TRUE(m_run.CloseWindow(velmora)) << qPrintable(m_run.Error());
    ASSERT_TRUE(m_run.Velmora().WaitForExit(kEndMs)) << "Velmora did not end after its close";
    EXPECT_EQ(m_run.Velmora().ExitCode(), std::optional<int>(0));
    const std::optional<PhoneBlock> saved = m_run.StopPhoneAndReadStore();
    EXPECT_EQ(m_run.Phone().ExitCode(), std::optional<int>(0)) << "the phone did not end cleanly";

    // Every byte, its speed and its order: the probes, the boot, the read, the value read,
    // the one step, the write with its read-back, the quit.
    ASSERT_TRUE(m_run.ReadTrace()) << qPrintable(m_run.Error());
    const QStringList problems =
        CheckSession(m_run.Sent(), blockBefore, kBlockAttr, stepped, {stepped});
    EXPECT_TRUE(problems.isEmpty())
        << qPrintable(problems.join(QLatin1Char('\n'))) << "\nVelmora sent:\n"
        << qPrintable(DescribeFrames(m_run.Sent()));
    const QStringList requests = test::Requests(m_run.Trace());
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.back().startsWith(QLatin1String("QuitQuery")))
        << qPrintable(requests.back());

    ASSERT_TRUE(saved) << qPrintable(m_run.Error());
    QByteArray expected = blockBefore;
    expected[0] = static_cast<char>(stepped);
    EXPECT_EQ(test::HexText(saved->data), test::HexText(expected)) << "the block the phone saved";
    EXPECT_EQ(saved->attr, kBlockAttr);

    // Each step changed what the window shows; a grab of an empty or stale window would not.
    EXPECT_NE(opened, ready) << "the window looked the same before Init and when ready";
    EXPECT_NE(ready, afterStep) << "the slider's step did not change the window";
    EXPECT_NE(written, stopped) << "Exit did not change the window";
}

}  // namespace
}  // namespace velmora::e2e
