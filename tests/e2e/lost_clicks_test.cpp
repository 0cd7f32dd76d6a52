// Clicks and key presses that must each do what they say, made with real X input against the
// virtual phone. A press made this way goes through the X server and Qt's event queue, and
// its release follows it there; so a wait for the phone that starts while Qt is still
// delivering the press (the focus leaving the contrast box on the way to a button, a slider
// stepping under the pointer) meets that release as a person's click brings it. What the
// program did is judged from the phone's trace.

#include <gtest/gtest.h>

#include <iostream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "program_run.h"
#include "session_checks.h"
#include "support/hex.h"
#include "window_layout.h"

namespace velmora::e2e {
namespace {

using test::BytesOnLine;
using test::HexText;
using test::LastBytesNs;
using test::TraceKind;

// The block the phone holds at the start: a contrast of 32 in the first byte, then bytes
// that differ from one another, so a byte moved or lost in a write shows.
constexpr int kBlockSize = 45;
constexpr quint8 kContrastRead = 32;
constexpr quint8 kBlockAttr = 0x03;

QByteArray BlockBefore() {
    return BlockWithContrast(kContrastRead, kBlockSize);
}

// The slider's large step, taken by a click in its track.
constexpr int kLargeStep = 5;
// Where the track is clicked: well right of the handle at 32 (the middle) and of the handle
// one step further, on the row of the groove, above the tick marks.
constexpr double kRightOfHandle = 0.9;
constexpr double kGrooveRow = 1.0 / 3;

// An ordinary press, as a person makes it, lasts this long from press to release.
constexpr int kHeldPressMs = 120;
// How long the program waits for the answer to a live command before it goes on without one.
constexpr int kLiveCommandWaitMs = 500;
// Once an exchange is over, the program takes the answer and finishes the handler that
// sent it; a press made sooner could fall inside the exchange rather than after it.
constexpr int kSettleMs = 200;
// A slider that repeats its step on its own starts after 500 ms and steps every 50 ms, each
// step then waiting for its own live command: after one click in the track nothing more may
// go out for this long.
constexpr int kSliderQuietMs = 1500;
// While the start probes for the boot ROM, a probe goes out every 100 ms or so: this long
// without one means the probing has ended, with a margin for a busy machine.
constexpr int kProbesEndedMs = 800;

// Bounds for the waits of the driver.
constexpr int kSessionStartMs = 15000;  // the boot, the info and speed checks, the read
constexpr int kExchangeMs = 5000;       // a click's work: a live command, then a write or read
constexpr int kKeyStartMs = 3000;       // Space on the start button to the first probe
constexpr int kTraceReadMs = 2000;
constexpr qint64 kNsPerMs = 1000000;

// How the press is made and how the phone takes live commands.
struct Way {
    const char* name;
    bool held;        // a press held kHeldPressMs; otherwise xdotool's click, release at once
    bool silentLive;  // the phone leaves every live command unanswered, so each waits its time
};
constexpr Way kClicked{"Clicked", false, false};
constexpr Way kHeldWithSilentPhone{"HeldWithSilentPhone", true, true};
// The ordinary case: the answer comes long before the release.
constexpr Way kHeldWithPromptPhone{"HeldWithPromptPhone", true, false};
constexpr Way kWays[] = {kClicked, kHeldWithSilentPhone, kHeldWithPromptPhone};

// For the test names ctest shows.
void PrintTo(const Way& way, std::ostream* out) {
    *out << way.name;
}

struct DueFrame {
    QByteArray bytes;
    QString what;
};

std::vector<std::string> HexList(const std::vector<QByteArray>& frames) {
    std::vector<std::string> list;
    for (const QByteArray& frame : frames) {
        list.push_back(HexText(frame).toStdString());
    }
    return list;
}

class LostClicks : public ::testing::Test {
protected:
    void TearDown() override {
        const QString kept = m_run.Finish(HasFailure());
        if (!kept.isEmpty()) {
            std::cerr << qPrintable(kept);
        }
    }

    std::vector<QByteArray> FramesFrom(std::size_t index) const {
        std::vector<QByteArray> frames;
        for (std::size_t i = index; i < m_run.Sent().frames.size(); ++i) {
            frames.push_back(m_run.Sent().frames[i].bytes);
        }
        return frames;
    }

    // Until the exchange of the frame at `index` is over: the phone has answered it, or,
    // silent, the program's wait for it has run out. Then the program settles.
    void AwaitExchangeEnd(std::size_t index, const Way& way) {
        if (way.silentLive) {
            SleepUntilNs(m_run.Sent().frames.at(index).lastNs +
                         (kLiveCommandWaitMs + kSettleMs) * kNsPerMs);
            return;
        }
        ASSERT_TRUE(m_run.WaitForTrace(
            QStringLiteral("the phone's answer to frame #%1").arg(index), kExchangeMs,
            [&] { return PhoneAnswered(m_run.Trace(), m_run.Sent(), index); }))
            << qPrintable(m_run.Error());
        SleepUntilNs(MonotonicNs() + kSettleMs * kNsPerMs);
    }

    // Init, with the phone answering or silent on live commands, until the session is ready
    // and idle: the read done, the value read sent as a live command and its exchange over.
    void StartReady(const Way& way) {
        QStringList options;
        if (way.silentLive) {
            options << QStringLiteral("--silent") << QStringLiteral("contrast");
        }
        ASSERT_TRUE(m_run.Start(BlockBefore(), kBlockAttr, options)) << qPrintable(m_run.Error());
        ASSERT_TRUE(m_run.Display().Click(m_run.Window(), CentreOf(kStartButton, &kFrame1)))
            << qPrintable(m_run.Display().Error());
        const QByteArray liveRead = LiveContrastRequest(kContrastRead);
        ASSERT_TRUE(m_run.WaitForTrace(
            QStringLiteral("the read and the live command of the value read"), kSessionStartMs,
            [&] {
                const auto lastChunk =
                    FindFrame(m_run.Sent(), BlockDataRequest(kReadChunk, kBlockSize - kReadChunk));
                const auto live =
                    lastChunk ? FindFrame(m_run.Sent(), liveRead, *lastChunk) : std::nullopt;
                if (live) {
                    m_readLive = *live;
                }
                return live.has_value();
            }))
            << qPrintable(m_run.Error());
        ASSERT_NO_FATAL_FAILURE(AwaitExchangeEnd(m_readLive, way));
    }

    // Selects all in the contrast box and deletes it. The empty text has the value 0, which
    // goes out as a live command; then that exchange ends.
    void EmptyTheBox(const Way& way) {
        XDisplay& display = m_run.Display();
        ASSERT_TRUE(display.Click(m_run.Window(), CentreOf(kContrastText, &kFrame1)))
            << qPrintable(display.Error());
        ASSERT_TRUE(display.Key(QStringLiteral("ctrl+a")) &&
                    display.Key(QStringLiteral("BackSpace")))
            << qPrintable(display.Error());
        m_emptiedLive = m_readLive + 1;
        ASSERT_TRUE(m_run.WaitForTrace(QStringLiteral("the live command 0 of the emptied box"),
                                       kExchangeMs,
                                       [&] { return m_run.Sent().frames.size() > m_emptiedLive; }))
            << qPrintable(m_run.Error());
        ASSERT_EQ(HexText(m_run.Sent().frames[m_emptiedLive].bytes),
                  HexText(LiveContrastRequest(0)))
            << "the first frame after the emptying; Velmora sent:\n"
            << qPrintable(DescribeFrames(m_run.Sent()));
        ASSERT_NO_FATAL_FAILURE(AwaitExchangeEnd(m_emptiedLive, way));
    }

    void PressAt(QPoint point, const Way& way) {
        XDisplay& display = m_run.Display();
        const bool pressed = way.held ? display.Press(m_run.Window(), point, kHeldPressMs)
                                      : display.Click(m_run.Window(), point);
        ASSERT_TRUE(pressed) << qPrintable(display.Error());
    }

    void Screenshot(const std::string& state) {
        EXPECT_FALSE(m_run.Screenshot(QString::fromStdString(state)).isNull())
            << qPrintable(m_run.Error());
    }

    ProgramRun m_run{QStringLiteral("lost-clicks")};
    std::size_t m_readLive = 0;     // the live command of the value read by Init
    std::size_t m_emptiedLive = 0;  // the live command 0 of the emptied box
};

// ---- One click on a button right after the contrast box was emptied ----------------------

enum class Button { Write, Exit, Read };

struct ButtonCase {
    const char* name;
    Button button;
    const TwipsRect* control;
};
// "Exit" is the start button's caption while the session is ready.
constexpr ButtonCase kButtons[] = {{"Write", Button::Write, &kWriteContrastButton},
                                   {"Exit", Button::Exit, &kStartButton},
                                   {"Read", Button::Read, &kReadContrastButton}};

void PrintTo(const ButtonCase& button, std::ostream* out) {
    *out << button.name;
}

// Leaving the emptied box puts "0" into it, which goes out as a live command; then the
// button does its work.
std::vector<DueFrame> DueAfterTheClick(Button button) {
    std::vector<DueFrame> due{
        {LiveContrastRequest(0), QStringLiteral("the live command 0 as the focus leaves the box")}};
    switch (button) {
        case Button::Write: {
            QByteArray written = BlockBefore();
            written[0] = 0;
            due.push_back({WriteAnnouncement(kBlockSize, kBlockAttr),
                           QStringLiteral("the write's announcement")});
            for (int offset = 0; offset < kBlockSize; offset += kWriteChunk) {
                due.push_back({WriteChunk(offset, written.mid(offset, kWriteChunk)),
                               QStringLiteral("the write's chunk at %1").arg(offset)});
            }
            due.push_back({WriteCommit(), QStringLiteral("the write's commit")});
            // The block is read back, so the window can say it was stored and checked.
            due.push_back({BlockInfoRequest(), QStringLiteral("the read-back's block info")});
            for (int offset = 0; offset < kBlockSize; offset += kReadChunk) {
                due.push_back({BlockDataRequest(offset, std::min(kReadChunk, kBlockSize - offset)),
                               QStringLiteral("the read-back of the chunk at %1").arg(offset)});
            }
            break;
        }
        case Button::Exit:
            due.push_back({QuitRequest(), QStringLiteral("the quit request")});
            break;
        case Button::Read:
            due.push_back({BlockInfoRequest(), QStringLiteral("the block info request")});
            for (int offset = 0; offset < kBlockSize; offset += kReadChunk) {
                due.push_back({BlockDataRequest(offset, std::min(kReadChunk, kBlockSize - offset)),
                               QStringLiteral("the read of the chunk at %1").arg(offset)});
            }
            // The value read goes into the box, and from there to the phone.
            due.push_back({LiveContrastRequest(kContrastRead),
                           QStringLiteral("the live command of the value read")});
            break;
    }
    return due;
}

class ClickAfterTheBoxWasEmptied
    : public LostClicks,
      public ::testing::WithParamInterface<std::tuple<ButtonCase, Way>> {};

TEST_P(ClickAfterTheBoxWasEmptied, SendsTheZeroAndThenDoesTheButtonsWork) {
    const auto& [button, way] = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartReady(way));
    ASSERT_NO_FATAL_FAILURE(EmptyTheBox(way));
    ASSERT_NO_FATAL_FAILURE(PressAt(CentreOf(*button.control, &kFrame1), way));

    const std::vector<DueFrame> due = DueAfterTheClick(button.button);
    std::vector<QByteArray> dueBytes;
    QString dueText;
    for (const DueFrame& frame : due) {
        dueBytes.push_back(frame.bytes);
        dueText += QStringLiteral("\n  %1: %2").arg(frame.what, HexText(frame.bytes));
    }
    const std::size_t after = m_emptiedLive + 1;
    const bool arrived = m_run.WaitForTrace(due.back().what, kExchangeMs, [&] {
        return m_run.Sent().frames.size() >= after + due.size();
    });
    EXPECT_TRUE(arrived) << qPrintable(m_run.Error());
    EXPECT_EQ(HexList(FramesFrom(after)), HexList(dueBytes))
        << "after the live command 0 of the emptied box and one click on " << button.name
        << ", these were due:" << qPrintable(dueText);

    if (arrived && button.button == Button::Write) {
        const std::size_t commit = after + due.size() - 1;  // the read-back's last chunk
        EXPECT_TRUE(
            m_run.WaitForTrace(QStringLiteral("the answer to the read-back"), kExchangeMs,
                               [&] { return PhoneAnswered(m_run.Trace(), m_run.Sent(), commit); }))
            << qPrintable(m_run.Error());
        const std::optional<PhoneBlock> saved = m_run.StopPhoneAndReadStore();
        ASSERT_TRUE(saved) << qPrintable(m_run.Error());
        QByteArray expected = BlockBefore();
        expected[0] = 0;
        EXPECT_EQ(HexText(saved->data), HexText(expected)) << "the block the phone stored";
    }
    Screenshot(std::string(button.name) + "_" + way.name);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, ClickAfterTheBoxWasEmptied,
                         ::testing::Combine(::testing::ValuesIn(kButtons),
                                            ::testing::ValuesIn(kWays)),
                         [](const ::testing::TestParamInfo<std::tuple<ButtonCase, Way>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---- One click in the slider's track --------------------------------------------------

class ClickInTheSliderTrack : public LostClicks, public ::testing::WithParamInterface<Way> {};

TEST_P(ClickInTheSliderTrack, TakesOneLargeStepAndSendsItOnce) {
    const Way& way = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartReady(way));
    ASSERT_NO_FATAL_FAILURE(
        PressAt(PointIn(kContrastSlider, &kFrame1, kRightOfHandle, kGrooveRow), way));

    const std::size_t after = m_readLive + 1;
    ASSERT_TRUE(m_run.WaitForTrace(QStringLiteral("a live command after the click"), kExchangeMs,
                                   [&] { return m_run.Sent().frames.size() > after; }))
        << qPrintable(m_run.Error());
    // Then a while in which no further step may go out.
    SleepUntilNs(m_run.Sent().frames.at(after).lastNs + kSliderQuietMs * kNsPerMs);
    ASSERT_TRUE(m_run.WaitForTrace(QStringLiteral("a readable trace"), kTraceReadMs, [] {
        return true;
    })) << qPrintable(m_run.Error());

    std::vector<int> values;
    for (const QByteArray& frame : FramesFrom(after)) {
        values.push_back(LiveContrastValue(frame).value_or(-1));
    }
    EXPECT_EQ(values, std::vector<int>{kContrastRead + kLargeStep})
        << "the live commands within " << kSliderQuietMs
        << " ms of the click in the track, the value at " << int{kContrastRead}
        << " (-1: a frame that is no live command); Velmora sent:\n"
        << qPrintable(DescribeFrames(m_run.Sent()));
    Screenshot(std::string("Slider_") + way.name);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, ClickInTheSliderTrack, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<Way>& info) {
                             return std::string(info.param.name);
                         });

// ---- The keyboard alone -------------------------------------------------------------------

// The start button holds the focus as the window opens. A key on "Init" starts probing for
// the phone's boot ROM (which stays silent here, so the probing goes on), a key while it
// probes ("Stop") ends it with "Stopped.", and the focus stays on the start button, so a
// third key starts the next Init. Space, Return and the keypad's Enter press the focused
// button; Escape is Stop while the start goes on.
struct KeyCase {
    const char* name;
    const char* start;  // xdotool's names of the keys
    const char* stop;
    const char* again;
};
constexpr KeyCase kKeyCases[] = {
    {"Space", "space", "space", "space"},
    {"ReturnThenEscape", "Return", "Escape", "KP_Enter"},
    {"EnterThenReturn", "KP_Enter", "Return", "Return"},
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyboardAlone : public LostClicks, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyboardAlone, StartsStopsAndStartsAgain) {
    const KeyCase& keys = GetParam();
    ASSERT_TRUE(m_run.Start(BlockBefore(), kBlockAttr,
                            {QStringLiteral("--silent"), QStringLiteral("boot")}))
        << qPrintable(m_run.Error());
    XDisplay& display = m_run.Display();

    ASSERT_TRUE(display.Key(QString::fromLatin1(keys.start))) << qPrintable(display.Error());
    ASSERT_TRUE(m_run.WaitForTrace(
        QStringLiteral("probes after %1 on Init").arg(QString::fromLatin1(keys.start)), kKeyStartMs,
        [&] { return m_run.Sent().probes >= 2; }))
        << qPrintable(m_run.Error());

    ASSERT_TRUE(display.Key(QString::fromLatin1(keys.stop))) << qPrintable(display.Error());
    ASSERT_TRUE(m_run.WaitForTrace(
        QStringLiteral("the probes to stop after %1").arg(QString::fromLatin1(keys.stop)),
        kKeyStartMs,
        [&] {
            const std::optional<qint64> lastSent =
                LastBytesNs(m_run.Trace(), TraceKind::FromProgram);
            return lastSent && MonotonicNs() - *lastSent >= kProbesEndedMs * kNsPerMs;
        }))
        << qPrintable(m_run.Error());
    const int probesAtStop = m_run.Sent().probes;
    EXPECT_EQ(BytesOnLine(m_run.Trace(), TraceKind::FromProgram).size(), probesAtStop)
        << "the first Init sent more than probes:\n"
        << qPrintable(DescribeFrames(m_run.Sent()));
    Screenshot(std::string("Keyboard_") + keys.name + "_stopped");

    ASSERT_TRUE(display.Key(QString::fromLatin1(keys.again))) << qPrintable(display.Error());
    EXPECT_TRUE(
        m_run.WaitForTrace(QStringLiteral("a probe of a second Init after %1 (%2 probes before it)")
                               .arg(QString::fromLatin1(keys.again))
                               .arg(probesAtStop),
                           kKeyStartMs, [&] { return m_run.Sent().probes > probesAtStop; }))
        << qPrintable(m_run.Error()) << "The X keyboard focus is on window "
        << qPrintable(display.FocusedWindow()) << ", Velmora's is " << qPrintable(m_run.Window());
    Screenshot(std::string("Keyboard_") + keys.name + "_second_init");
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, KeyboardAlone, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace velmora::e2e
