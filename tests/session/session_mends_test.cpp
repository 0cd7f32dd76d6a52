#include <gmock/gmock.h>

#include "link/requests.h"
#include "session_fixture.h"

namespace velmora::test {
namespace {

QStringList Strings(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* s : items) {
        out << QString::fromUtf8(s);
    }
    return out;
}

// A Stop press that comes after the upload, while the start's later steps wait: the run
// ends at its next step through the closing steps, without a quit request.
struct LateStopCase {
    const char* name;
    const char* pressDuring;  // the write whose wait the press comes in
    bool silentInfo;
    QStringList traceEnd;
};

class LateStop : public SessionTest, public ::testing::WithParamInterface<LateStopCase> {};

TEST_P(LateStop, IsHonouredAtTheNextStep) {
    const LateStopCase& c = GetParam();
    if (c.silentInfo) {
        phone.answer = [](const ByteString& request, int) -> std::optional<ByteString> {
            return request == InfoQuery() ? std::optional<ByteString>(ByteString()) : std::nullopt;
        };
    }
    bool pressed = false;
    phone.afterWrite = [&](const ByteString& w) {
        if (Describe(w) == QLatin1String(c.pressDuring) && !pressed) {
            pressed = true;
            Post([&] {
                session.StartButton_Click();
                // It acts at once, inside the wait.
                EXPECT_EQ(session.StopProcess(), kTrue);
                EXPECT_FALSE(view.IsEnabled(Control::StartButton));
                EXPECT_TRUE(link.InWait());
            });
        }
    };
    Init();
    ASSERT_TRUE(pressed);
    const QStringList trace = Trace(com);
    EXPECT_EQ(trace.mid(trace.size() - c.traceEnd.size()), c.traceEnd);
    ExpectStopped();
    EXPECT_FALSE(Writes().contains(QStringLiteral("quit")));
    EXPECT_FALSE(view.statusHistory.contains(QStringLiteral("Service mode ready.")));
    EXPECT_TRUE(view.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Session, LateStop,
    ::testing::Values(LateStopCase{"FirstInfoAnswered", "info", false,
                                   Strings({"check FE", "info", "close"})},
                      LateStopCase{"BeforeTheNextInfoCheck", "info", true,
                                   Strings({"check FE", "info", "close"})},
                      LateStopCase{"SpeedChange", "speed", false,
                                   Strings({"speed", "close", "open COM1 115200,n,8,1", "close"})},
                      LateStopCase{"Read", "block-info 5007", false,
                                   Strings({"chunk 30 15", "contrast 32", "close"})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, ReadCutShortByTheEndCodeFailsAndKeepsNoBlock) {
    phone.answer = [](const ByteString& request, int nth) -> std::optional<ByteString> {
        if (Describe(request).startsWith(QLatin1String("chunk")) && nth == 1) {
            return SessionPhone::EndOfRead();
        }
        return std::nullopt;
    };
    Init();
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_EQ(view.messages[0].text, QStringLiteral("Error reading contrast value!!!"));
    EXPECT_EQ(session.CurrentBlock(), (BlockRecord{5007, {}, 0}));
    EXPECT_EQ(Writes().last(), QStringLiteral("quit"));
    ExpectStopped();
}

TEST_F(SessionTest, EmptyChunkRepliesAreBoundedByTheDialog) {
    phone.answer = [](const ByteString& request, int) -> std::optional<ByteString> {
        if (Describe(request).startsWith(QLatin1String("chunk"))) {
            return SessionPhone::ChunkReply(0x14, {});
        }
        return std::nullopt;
    };
    Init();  // the dialog's default, Ignore, skips the block
    EXPECT_EQ(Writes().count(QStringLiteral("chunk 0 30")), 5);
    ASSERT_EQ(view.messages.size(), 2);
    EXPECT_TRUE(view.messages[0].text.startsWith(QStringLiteral("Error №6 (BlockDataQuery)")));
    ExpectStopped();
}

// One exchange at a time: clicks that come while a wait pumps are carried out after it.
class DeferredClicks : public SessionTest {
protected:
    // Every write with whether a wait was still pumping when it went out.
    void RecordWaits() {
        phone.afterWrite = [this](const ByteString& w) {
            writtenInWait << (link.InWait() ? QStringLiteral("in-wait ") : QString()) + Describe(w);
            if (onWrite) {
                onWrite(Describe(w));
            }
        };
    }

    QStringList writtenInWait;
    std::function<void(const QString&)> onWrite;
};

TEST_F(DeferredClicks, ReadClickDuringALiveCommandReadsAfterIt) {
    ReachReady();
    RecordWaits();
    int clicks = 0;
    onWrite = [&](const QString& w) {
        if (w == QLatin1String("contrast 40") && clicks == 0) {
            Post([&] {
                ++clicks;
                session.ReadContrastButton_Click();
                session.ReadContrastButton_Click();  // a second click asks for the same read
            });
        }
    };
    view.Type(QStringLiteral("40"));
    EXPECT_EQ(writtenInWait, Strings({"contrast 40", "block-info 5007", "chunk 0 30", "chunk 30 15",
                                      "contrast 32"}));
    EXPECT_EQ(view.ContrastText(), QStringLiteral("32"));
    EXPECT_EQ(session.ContrastValue(), 32);
    EXPECT_EQ(view.StartCaption(), QStringLiteral("Exit"));
}

// The text box is live during the read at the end of the start. A value typed while the
// read waits is kept; the value read then overwrites the box and goes to the phone, which
// leaves the kept one nothing to add.
TEST_F(DeferredClicks, TypingDuringTheInitReadSendsTheValueReadOnce) {
    RecordWaits();
    onWrite = [&](const QString& w) {
        if (w == QLatin1String("chunk 0 30")) {
            Post([&] { view.Type(QStringLiteral("5")); });
        }
    };
    Init();
    ASSERT_EQ(view.StartCaption(), QStringLiteral("Exit"));
    EXPECT_EQ(phone.contrastValues, QList<int>{32});
    EXPECT_EQ(writtenInWait.filter(QStringLiteral("contrast")), Strings({"contrast 32"}));
    EXPECT_EQ(session.ContrastValue(), 32);
    EXPECT_EQ(view.SliderValue(), 32);
}

TEST_F(DeferredClicks, ExitClickDuringAReadExitsAfterIt) {
    ReachReady();
    RecordWaits();
    onWrite = [&](const QString& w) {
        if (w == QLatin1String("chunk 0 30")) {
            Post([&] {
                session.StartButton_Click();
                EXPECT_EQ(view.StartCaption(), QStringLiteral("Exit")) << "not yet";
            });
        }
    };
    session.ReadContrastButton_Click();
    EXPECT_EQ(writtenInWait, Strings({"block-info 5007", "chunk 0 30", "chunk 30 15", "quit"}));
    ExpectStopped();
}

TEST_F(DeferredClicks, ExitClickKeptDuringAReadThatFailsIsNotRepeated) {
    ReachReady();
    phone.block[0] = 99;
    RecordWaits();
    onWrite = [&](const QString& w) {
        if (w == QLatin1String("block-info 5007")) {
            Post([&] { session.StartButton_Click(); });
        }
    };
    session.ReadContrastButton_Click();
    // The failed read ended the session itself; the kept click finds it over.
    EXPECT_EQ(writtenInWait.count(QStringLiteral("quit")), 1);
    EXPECT_EQ(Trace(com).count(QStringLiteral("close")), 1);
    ExpectStopped();
    EXPECT_FALSE(com.Log().contains(QStringLiteral("open COM1 57600,n,8,1")))
        << "the kept click did not start a new session";
}

}  // namespace
}  // namespace velmora::test
