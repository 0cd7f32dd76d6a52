#include <gmock/gmock.h>

#include "support/session_fixture.h"

namespace velmora::test {
namespace {

// A Stop press that comes after the upload, while the start's later steps wait: the run
// ends at its next step through the closing steps, without a quit request.
struct LateStopCase {
    const char* name;
    const char* pressDuring;  // the request whose wait the press comes in
    bool silentInfo;
    QStringList traceEnd;
};

class LateStop : public SessionTest, public ::testing::WithParamInterface<LateStopCase> {};

TEST_P(LateStop, IsHonouredAtTheNextStep) {
    const LateStopCase& c = GetParam();
    if (c.silentInfo) {
        phone.Always(Req::Info, {});
    }
    bool pressed = false;
    std::optional<bool> flagThen;
    std::optional<bool> buttonThen;
    std::optional<bool> awaitingThen;
    phone.onHeard = [&](const Heard& h) {
        if (h.name == QLatin1String(c.pressDuring) && !pressed) {
            pressed = true;
            Post([&] {
                session.StartButton_Click();
                // It acts at once, inside the wait.
                flagThen = session.StopProcess();
                buttonThen = view.IsEnabled(Control::StartButton);
                awaitingThen = session.Awaiting();
            });
        }
    };
    Init();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(flagThen, true);
    EXPECT_EQ(buttonThen, false);
    EXPECT_EQ(awaitingThen, true);
    const QStringList trace = Trace();
    ASSERT_GE(trace.size(), c.traceEnd.size());
    EXPECT_EQ(trace.mid(trace.size() - c.traceEnd.size()), c.traceEnd);
    ExpectStopped();
    EXPECT_FALSE(phone.quitSeen);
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
    phone.Queue(Req::BlockData, {{ScriptedPhone::ChunkReply(0x14, ContrastBlockOf(30, 32))},
                                 {ScriptedPhone::EndOfRead()}});
    Init();
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_EQ(view.messages[0].text, QStringLiteral("Error reading contrast value!!!"));
    EXPECT_EQ(session.CurrentBlock(), (BlockRecord{5007, {}, 0}));
    EXPECT_EQ(Names().mid(5), Strings({"block-info 5007", "chunk 0 30", "chunk 30 15", "quit"}));
    ExpectStopped();
}

TEST_F(SessionTest, EmptyChunkRepliesAreBoundedByTheDialog) {
    phone.Always(Req::BlockData, {Hex("14 02 16 14 14")});
    Init();  // the dialog's default, Ignore, skips the block
    EXPECT_EQ(Names().count(QStringLiteral("chunk 0 30")), 5);
    ASSERT_EQ(view.messages.size(), 2);
    EXPECT_TRUE(view.messages[0].text.startsWith(QStringLiteral("Error №6 (BlockDataQuery)")));
    EXPECT_EQ(view.messages[1].text, QStringLiteral("Error reading contrast value!!!"));
    ExpectStopped();
}

// One exchange at a time: clicks that come during a wait are carried out after it. The
// exchange they come during gets no answer, so its wait runs its whole interval: work done
// after it is heard that much later, work done inside it would be heard at once.
class DeferredClicks : public SessionTest {
protected:
    // Runs work in the wait that follows the first request named so.
    void During(const QString& name, std::function<void()> work) {
        phone.onHeard = [this, name, work](const Heard& h) {
            if (h.name == name && !done) {
                done = true;
                Post(work);
            }
        };
    }

    // The time from the request named first to the one named second.
    qint64 Between(const QString& first, const QString& second) const {
        const QStringList names = phone.Names();
        const qsizetype a = names.indexOf(first);
        const qsizetype b = names.indexOf(second, a + 1);
        if (a < 0 || b < 0) {
            ADD_FAILURE() << "not heard in this order: " << first.toStdString() << ", "
                          << second.toStdString();
            return -1;
        }
        return phone.Log().at(b).atMs - phone.Log().at(a).atMs;
    }

    bool done = false;
};

TEST_F(DeferredClicks, ReadClickDuringALiveCommandReadsAfterIt) {
    ReachReady();
    phone.Queue(Req::Contrast, {{}});
    During(QStringLiteral("contrast 40"), [this] {
        session.ReadContrastButton_Click();
        session.ReadContrastButton_Click();  // a second click asks for the same read
    });
    Type("40");
    EXPECT_EQ(Names(), Strings({"contrast 40", "block-info 5007", "chunk 0 30", "chunk 30 15",
                                "contrast 32"}));
    EXPECT_EQ(Between(QStringLiteral("contrast 40"), QStringLiteral("block-info 5007")), 500)
        << "the read starts once the live command's wait is over";
    EXPECT_EQ(view.ContrastText(), QStringLiteral("32"));
    EXPECT_EQ(view.SliderValue(), 32);
    EXPECT_EQ(session.ContrastValue(), 32);
    ExpectReady();
}

// The text box is live during the read at the end of the start. A value typed while the
// read waits is kept; the value read then overwrites the box and goes to the phone, which
// leaves the kept one nothing to add.
TEST_F(DeferredClicks, TypingDuringTheInitReadSendsTheValueReadOnce) {
    During(QStringLiteral("chunk 0 30"), [this] { view.Type(QStringLiteral("5")); });
    Init();
    ExpectReady();
    EXPECT_EQ(phone.LiveValues(), QList<int>{32});
    EXPECT_EQ(session.ContrastValue(), 32);
    EXPECT_EQ(view.SliderValue(), 32);
    EXPECT_EQ(view.ContrastText(), QStringLiteral("32"));
}

TEST_F(DeferredClicks, ExitClickDuringAReadExitsAfterIt) {
    ReachReady();
    phone.Queue(Req::BlockData, {{}});
    std::optional<QString> captionThen;
    During(QStringLiteral("chunk 0 30"), [&] {
        session.StartButton_Click();
        captionThen = view.StartCaption();
    });
    ClickRead();
    EXPECT_EQ(captionThen, QStringLiteral("Exit")) << "not carried out inside the wait";
    EXPECT_EQ(Names(),
              Strings({"block-info 5007", "chunk 0 30", "chunk 0 30", "chunk 30 15", "quit"}));
    EXPECT_EQ(Trace().value(Trace().size() - 1), QStringLiteral("close"));
    ExpectStopped();
    EXPECT_EQ(view.ContrastText(), QString());
}

TEST_F(DeferredClicks, ExitClickKeptDuringAReadThatFailsIsNotRepeated) {
    ReachReady();
    phone.ContrastBlock().data[0] = 99;
    During(QStringLiteral("block-info 5007"), [this] { session.StartButton_Click(); });
    ClickRead();
    // The failed read ended the session itself; the kept click finds it over.
    EXPECT_EQ(Names(), Strings({"block-info 5007", "chunk 0 30", "chunk 30 15", "quit"}));
    EXPECT_EQ(com.Log().count(QStringLiteral("close")), 1);
    ExpectStopped();
    EXPECT_FALSE(com.Log().contains(QStringLiteral("open COM1 57600,n,8,1")))
        << "the kept click did not start a new session";
    ASSERT_EQ(view.messages.size(), 1);
}

// After a Stop, an Exit or a start that failed, the keyboard is on the start button.
enum class Ending { StopPress, ExitClick, OpenFailed, NoInfo, ReadFailed };

struct FocusCase {
    const char* name;
    Ending ending;
};

class FocusAfterTheSession : public SessionTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusAfterTheSession, IsOnTheStartButton) {
    switch (GetParam().ending) {
        case Ending::StopPress:
            phone.Always(Req::Probe, {});
            phone.onHeard = [this](const Heard&) { Post([this] { session.StartButton_Click(); }); };
            break;
        case Ending::ExitClick:
            ReachReady();
            break;
        case Ending::OpenFailed:
            com.FailOpen(QStringLiteral("no such port"));
            break;
        case Ending::NoInfo:
            phone.Always(Req::Info, {});
            break;
        case Ending::ReadFailed:
            phone.ContrastBlock().data[0] = 64;
            break;
    }
    EXPECT_EQ(view.Focus(), std::nullopt);
    ClickStart();
    EXPECT_EQ(view.Focus(), Control::StartButton);
    ExpectStopped();
}

INSTANTIATE_TEST_SUITE_P(Session, FocusAfterTheSession,
                         ::testing::Values(FocusCase{"StopPress", Ending::StopPress},
                                           FocusCase{"ExitClick", Ending::ExitClick},
                                           FocusCase{"OpenFailed", Ending::OpenFailed},
                                           FocusCase{"NoInfo", Ending::NoInfo},
                                           FocusCase{"ReadFailed", Ending::ReadFailed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, ReachingTheReadyStateLeavesTheFocusAlone) {
    Init();
    ExpectReady();
    EXPECT_EQ(view.Focus(), std::nullopt);
}

}  // namespace
}  // namespace velmora::test
