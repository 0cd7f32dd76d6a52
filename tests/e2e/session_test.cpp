// The whole program as a person uses it: Velmora in a real window on a private X server,
// worked with the mouse and keyboard through xdotool, against the virtual phone. What the
// program did is judged from the phone's side: its trace of every byte and its saved store.

#include <gtest/gtest.h>

#include <QImage>
#include <iostream>

#include "program_run.h"
#include "session_checks.h"
#include "support/hex.h"
#include "window_layout.h"

namespace velmora::e2e {
namespace {

using test::HexText;

// The block the phone holds at the start: a contrast of 32 in the first byte, then bytes
// that differ from one another, so a byte moved or lost in the write shows.
constexpr int kBlockSize = 45;
constexpr quint8 kContrastBefore = 0x20;
constexpr quint8 kBlockAttr = 0x03;
constexpr int kTypedValue = 42;
const std::vector<int> kTypedPrefixes{4, 42};  // the texts the box passes through: "4", "42"

QByteArray BlockBefore() {
    return BlockWithContrast(kContrastBefore, kBlockSize);
}

// Bounds for every wait of the driver.
constexpr int kSessionStartMs = 15000;  // the boot, the info and speed checks, the read
constexpr int kExchangeMs = 10000;      // one live command, a write, the quit request
constexpr int kProgramEndMs = 10000;

class EndToEnd : public ::testing::Test {
protected:
    void TearDown() override {
        const QString kept = m_run.Finish(HasFailure());
        if (!kept.isEmpty()) {
            std::cerr << qPrintable(kept);
        }
    }

    // The window as it looks now, saved as build/screenshots/e2e-<state>.png.
    QImage Screenshot(const char* state) {
        const QImage image = m_run.Screenshot(QString::fromLatin1(state));
        EXPECT_FALSE(image.isNull()) << qPrintable(m_run.Error());
        return image;
    }

    // Waits until the frame has gone out after the one at `from` and the phone has answered it.
    bool WaitForAnswered(const QString& what, int timeoutMs, const QByteArray& frame,
                         std::size_t from = 0) {
        return m_run.WaitForTrace(what, timeoutMs, [&] {
            const auto sent = FindFrame(m_run.Sent(), frame, from);
            return sent && PhoneAnswered(m_run.Trace(), m_run.Sent(), *sent);
        });
    }

    ProgramRun m_run{QStringLiteral("e2e")};
};

TEST_F(EndToEnd, InitTypeWriteExitAndCloseAsAPersonWould) {
    // Starts the phone and Velmora, finds the window at its layout's size and gives it the
    // keyboard focus.
    const QByteArray blockBefore = BlockBefore();
    ASSERT_TRUE(m_run.Start(blockBefore, kBlockAttr, {})) << qPrintable(m_run.Error());
    XDisplay& display = m_run.Display();
    const QString& window = m_run.Window();
    const QImage opened = Screenshot("1-opened");

    // Init: the boot, the info and speed checks, the read, and the value read sent back as a
    // live command, answered; then the window says "Service mode ready.".
    ASSERT_TRUE(display.Click(window, CentreOf(kStartButton, &kFrame1)))
        << qPrintable(display.Error());
    ASSERT_TRUE(m_run.WaitForTrace(
        QStringLiteral("the read and the live command of the value read"), kSessionStartMs,
        [&] {
            const SentStream& sent = m_run.Sent();
            const auto lastChunk =
                FindFrame(sent, BlockDataRequest(kReadChunk, kBlockSize - kReadChunk));
            const auto live =
                lastChunk ? FindFrame(sent, LiveContrastRequest(kContrastBefore), *lastChunk)
                          : std::nullopt;
            return live && PhoneAnswered(m_run.Trace(), sent, *live);
        }))
        << qPrintable(m_run.Error());
    const QImage ready = Screenshot("2-service-ready");

    // A new contrast typed over the value read.
    ASSERT_TRUE(display.Click(window, CentreOf(kContrastText, &kFrame1)))
        << qPrintable(display.Error());
    ASSERT_TRUE(display.Key(QStringLiteral("ctrl+a"))) << qPrintable(display.Error());
    ASSERT_TRUE(display.Type(QString::number(kTypedValue))) << qPrintable(display.Error());
    ASSERT_TRUE(WaitForAnswered(QStringLiteral("the live command of the value typed"), kExchangeMs,
                                LiveContrastRequest(kTypedValue)))
        << qPrintable(m_run.Error());
    const QImage typed = Screenshot("3-typed");

    ASSERT_TRUE(display.Click(window, CentreOf(kWriteContrastButton, &kFrame1)))
        << qPrintable(display.Error());
    ASSERT_TRUE(
        WaitForAnswered(QStringLiteral("the commit of the write"), kExchangeMs, WriteCommit()))
        << qPrintable(m_run.Error());
    const QImage written = Screenshot("4-written");

    // "Exit": the start button's caption in the ready state.
    ASSERT_TRUE(display.Click(window, CentreOf(kStartButton, &kFrame1)))
        << qPrintable(display.Error());
    ASSERT_TRUE(m_run.WaitForTrace(QStringLiteral("the quit request"), kExchangeMs, [&] {
        return FindFrame(m_run.Sent(), QuitRequest()).has_value();
    })) << qPrintable(m_run.Error());
    const QImage stopped = Screenshot("5-stopped");

    // The close box.
    ASSERT_TRUE(m_run.CloseWindow(window)) << qPrintable(m_run.Error());
    ASSERT_TRUE(m_run.Velmora().WaitForExit(kProgramEndMs))
        << "Velmora did not end within " << kProgramEndMs << " ms after its window was closed";
    EXPECT_EQ(m_run.Velmora().ExitCode(), std::optional<int>(0)) << "Velmora crashed or failed";

    // The phone saves its store as it ends.
    const std::optional<PhoneBlock> saved = m_run.StopPhoneAndReadStore();
    EXPECT_EQ(m_run.Phone().ExitCode(), std::optional<int>(0)) << "the phone did not end cleanly";

    ASSERT_TRUE(m_run.ReadTrace()) << qPrintable(m_run.Error());
    const SentStream& sent = m_run.Sent();
    const QStringList problems =
        CheckSession(sent, blockBefore, kBlockAttr, kTypedValue, kTypedPrefixes);
    EXPECT_TRUE(problems.isEmpty())
        << qPrintable(problems.join(QLatin1Char('\n'))) << "\nVelmora sent:\n"
        << qPrintable(DescribeFrames(sent));

    // The phone's own reading of the last request: it is back in its boot ROM only when it
    // took the quit request as one.
    const QStringList requests = test::Requests(m_run.Trace());
    ASSERT_FALSE(requests.isEmpty()) << "the phone understood no request at all";
    EXPECT_TRUE(requests.back().startsWith(QLatin1String("QuitQuery")))
        << "the last request the phone understood is " << qPrintable(requests.back())
        << ", not the quit request; its notes:\n  "
        << qPrintable(test::Notes(m_run.Trace()).join(QStringLiteral("\n  ")));

    ASSERT_TRUE(saved) << qPrintable(m_run.Error());
    QByteArray expected = blockBefore;
    expected[0] = static_cast<char>(kTypedValue);
    EXPECT_EQ(HexText(saved->data), HexText(expected)) << "the block the phone saved";
    EXPECT_EQ(saved->attr, kBlockAttr);

    // Each step changed what the window shows; a grab of an empty or stale window would not.
    for (const QImage* image : {&opened, &ready, &typed, &written, &stopped}) {
        EXPECT_EQ(image->size(), SizeOf(kClientArea));
    }
    EXPECT_NE(opened, ready) << "the window looked the same before Init and when ready";
    EXPECT_NE(ready, typed) << "typing did not change the window";
    EXPECT_NE(written, stopped) << "Exit did not change the window";
}

}  // namespace
}  // namespace velmora::e2e
