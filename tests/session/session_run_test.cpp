#include <gmock/gmock.h>

#include "link/frame.h"
#include "link/requests.h"
#include "session_fixture.h"

namespace velmora::test {
namespace {

using ::testing::ElementsAre;

QStringList Strings(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* s : items) {
        out << QString::fromUtf8(s);
    }
    return out;
}

TEST_F(SessionTest, LoadPreparesPortOneTheLoaderAndAnEmptyContrastBlock) {
    EXPECT_EQ(session.PortNumber(), 1);
    EXPECT_EQ(view.SelectedPort(), 0);
    EXPECT_EQ(view.StatusText(), QStringLiteral("Ready"));
    EXPECT_EQ(com.Settings(), QStringLiteral("57600,N,8,1"));
    EXPECT_FALSE(com.PortOpen());
    EXPECT_TRUE(com.Log().isEmpty());
    EXPECT_EQ(session.BootImage().size(), 104);
    EXPECT_EQ(session.CurrentBlock(), (BlockRecord{5007, {}, 0}));
    EXPECT_EQ(session.ContrastValue(), 0);
}

TEST_F(SessionTest, ChosenPortIsOpenedByTheNextInit) {
    view.SelectPort(2);
    EXPECT_EQ(session.PortNumber(), 3);
    EXPECT_TRUE(com.Log().isEmpty()) << "choosing a port does not touch the line";
    phone.probeAnswers = {ByteString()};
    phone.afterWrite = [&](const ByteString&) { Post([&] { session.StartButton_Click(); }); };
    Init();
    EXPECT_EQ(Trace(com).first(), QStringLiteral("open COM3 57600,n,8,1"));
}

// Boot, info, speed change, the read in chunks of 30 and 15, the live command of the
// value read, then Exit.
TEST_F(SessionTest, WholeSessionFromInitToExit) {
    Init();
    EXPECT_EQ(Trace(com), Strings({"open COM1 57600,n,8,1", "probe", "upload 105", "check FE",
                                   "info", "speed", "close", "open COM1 115200,n,8,1",
                                   "block-info 5007", "chunk 0 30", "chunk 30 15", "contrast 32"}));
    EXPECT_EQ(com.Writes()[3], Hex("02 01 03 14"));
    EXPECT_EQ(com.Writes()[4], Hex("01 0A 0B C0 31 31 35 32 30 30 0D D2 2B"));
    EXPECT_EQ(com.Writes()[5], Hex("14 04 10 15 8F 13 89"));
    EXPECT_EQ(com.Writes()[6], Hex("14 08 1C 14 8F 13 00 00 1E 00 96"));
    EXPECT_EQ(view.statusHistory, Strings({"Ready", "Scanning...", "Sending service boot...",
                                           "Getting info...", "Service mode ready."}));
    EXPECT_EQ(view.StartCaption(), QStringLiteral("Exit"));
    for (Control c :
         {Control::StartButton, Control::ReadContrastButton, Control::WriteContrastButton,
          Control::ContrastSlider, Control::ContrastText}) {
        EXPECT_TRUE(view.IsEnabled(c)) << static_cast<int>(c);
    }
    EXPECT_FALSE(view.IsEnabled(Control::Combo3));
    EXPECT_EQ(view.ContrastText(), QStringLiteral("32"));
    EXPECT_EQ(view.SliderValue(), 32);
    EXPECT_EQ(session.ContrastValue(), 32);
    EXPECT_EQ(phone.contrastValues, QList<int>{32}) << "the value read goes out once";
    EXPECT_EQ(session.CurrentBlock(), (BlockRecord{5007, phone.block, phone.attr}));
    EXPECT_TRUE(view.messages.isEmpty());

    com.ClearLog();
    const int firingsBeforeExit = timer.Firings();
    bool waitedAfterQuit = false;
    phone.afterWrite = [&](const ByteString&) {
        Post([&] { waitedAfterQuit = true; });  // runs only if something pumps events
    };
    session.StartButton_Click();
    EXPECT_FALSE(waitedAfterQuit) << "no reply is awaited after the quit request";
    EXPECT_EQ(timer.Firings(), firingsBeforeExit);
    EXPECT_EQ(Trace(com), Strings({"quit", "close"}));
    EXPECT_EQ(com.Writes(), QList<ByteString>{Hex("0E 01 0F 04")});
    ExpectStopped();
    EXPECT_EQ(view.ContrastText(), QString());
    EXPECT_EQ(view.SliderValue(), 0);
    EXPECT_EQ(phone.contrastValues, QList<int>{32}) << "clearing the box sends nothing";
}

TEST_F(SessionTest, FiveSilentInfoChecksStopWithoutMessageOrQuit) {
    phone.answer = [](const ByteString& request, int) -> std::optional<ByteString> {
        if (request == InfoQuery()) {
            return ByteString();
        }
        return std::nullopt;
    };
    qint64 firstInfoAt = -1;
    phone.afterWrite = [&](const ByteString& w) {
        if (w == InfoQuery() && firstInfoAt < 0) {
            firstInfoAt = timer.ElapsedMs();
        }
    };
    Init();
    EXPECT_EQ(Writes().mid(3), Strings({"info", "info", "info", "info", "info"}));
    EXPECT_EQ(Trace(com).last(), QStringLiteral("close"));
    ExpectStopped();
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_EQ(timer.ElapsedMs() - firstInfoAt, 5000);
}

struct InfoCase {
    const char* name;
    const char* reply;  // the answer to the first info request; later ones are good
    int infoRequests;
};

class InfoReplies : public SessionTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(InfoReplies, OnlyTheExpectedAnswerPassesTheCheck) {
    phone.answer = [](const ByteString& request, int nth) -> std::optional<ByteString> {
        if (request == InfoQuery() && nth == 0) {
            return Hex(GetParam().reply);
        }
        return std::nullopt;
    };
    Init();
    EXPECT_EQ(Writes().count(QStringLiteral("info")), GetParam().infoRequests);
    EXPECT_EQ(view.StartCaption(), QStringLiteral("Exit"));
}

INSTANTIATE_TEST_SUITE_P(
    Session, InfoReplies,
    ::testing::Values(InfoCase{"Good", "02 03 01 14 00 AA", 1},
                      InfoCase{"LongerFrameEndingInAA", "02 05 07 14 01 02 03 AA", 1},
                      InfoCase{"LastByteNotAA", "02 03 01 14 00 AB", 2},
                      InfoCase{"OtherCommand", "02 03 01 15 00 AA", 2},
                      InfoCase{"OtherKind", "03 03 00 14 00 AA", 2},
                      // Length 0 never completes; the wrong check byte ends the wait.
                      InfoCase{"BadCheckByteEndingInAA", "02 00 AA 14 AA", 2},
                      InfoCase{"FewerThanFiveBytes", "02 01 03 14", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Four bytes of a longer info reply when the timer fires: fewer than the five the check
// waits for, so the wait ends there and the next try follows at once.
TEST_F(SessionTest, InfoReplyOfFourBytesEndsItsWaitAtTheTimer) {
    phone.answer = [](const ByteString& request, int nth) -> std::optional<ByteString> {
        if (request == InfoQuery() && nth == 0) {
            return Hex("02 05 07 14");
        }
        return std::nullopt;
    };
    QList<qint64> infoAt;
    phone.afterWrite = [&](const ByteString& w) {
        if (w == InfoQuery()) {
            infoAt << timer.ElapsedMs();
        }
    };
    Init();
    ASSERT_EQ(infoAt.size(), 2);
    EXPECT_EQ(infoAt[1] - infoAt[0], 1000);
    EXPECT_EQ(view.StartCaption(), QStringLiteral("Exit"));
}

TEST_F(SessionTest, InfoReplyCompletedAfterTheTimerFiredCountsAsFailed) {
    phone.answer = [](const ByteString& request, int nth) -> std::optional<ByteString> {
        if (request == InfoQuery() && nth == 0) {
            return Hex("02 03 01 14 00");  // five bytes: the timer no longer ends the wait
        }
        return std::nullopt;
    };
    bool lateReplyDone = false;
    phone.afterWrite = [&](const ByteString& w) {
        if (w == InfoQuery() && !lateReplyDone) {
            lateReplyDone = true;
            Post([&] {
                timer.SetAutoFire(false);
                timer.Fire();
                com.Deliver(Hex("AA"));
                timer.SetAutoFire(true);
            });
        }
    };
    Init();
    EXPECT_EQ(Writes().count(QStringLiteral("info")), 2);
    EXPECT_EQ(view.StartCaption(), QStringLiteral("Exit"));
}

struct SpeedCase {
    const char* name;
    ByteString reply;
    bool agreed;
};

class SpeedReplies : public SessionTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedReplies, PortIsReopenedFasterOnlyWhenThePhoneAgrees) {
    phone.answer = [](const ByteString& request, int) -> std::optional<ByteString> {
        if (request == SpeedQuery()) {
            return GetParam().reply;
        }
        return std::nullopt;
    };
    Init();
    const QStringList trace = Trace(com);
    const qsizetype speed = trace.indexOf(QStringLiteral("speed"));
    ASSERT_GE(speed, 0);
    if (GetParam().agreed) {
        // Nothing goes out between the answer and the reopening.
        EXPECT_EQ(trace.mid(speed + 1, 3),
                  Strings({"close", "open COM1 115200,n,8,1", "block-info 5007"}));
    } else {
        EXPECT_EQ(trace.at(speed + 1), QStringLiteral("block-info 5007"));
        EXPECT_EQ(com.Settings(), QStringLiteral("57600,n,8,1"));
    }
    EXPECT_TRUE(com.PortOpen());
    EXPECT_EQ(view.StatusText(), QStringLiteral("Service mode ready."));
    EXPECT_TRUE(view.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Session, SpeedReplies,
    ::testing::Values(
        SpeedCase{"Expected", SessionPhone::SpeedReply(), true},
        SpeedCase{"LongerWithTheRightTail", Hex("01 0B 0A CC CC 31 31 35 32 30 30 0D D2 2B"), true},
        SpeedCase{"RightTailOtherKind", MakeFrame(0x02, SpeedReplyTail()), false},
        // Length 0 never completes: the wrong check byte ends the wait with Status 2.
        SpeedCase{"BadCheckByte", Hex("01 00 00 CC 31 31 35 32 30 30 0D D2 2B"), false},
        SpeedCase{"EchoOfTheRequest", SpeedQuery(), false},
        SpeedCase{"Silent", ByteString(), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, FailedReadDuringInitShowsItsErrorAndExits) {
    phone.answer = [](const ByteString& request, int) -> std::optional<ByteString> {
        if (Describe(request).startsWith(QLatin1String("block-info"))) {
            return ByteString();
        }
        return std::nullopt;
    };
    view.Answers({Answer::Abort});
    Init();
    ASSERT_EQ(view.messages.size(), 2);
    EXPECT_TRUE(view.messages[0].text.startsWith(QStringLiteral("Error №5 (BlockInfoQuery)")));
    const Message& m = view.messages[1];
    EXPECT_EQ(m.text, QStringLiteral("Error reading contrast value!!!"));
    EXPECT_EQ(m.title, QStringLiteral("Error"));
    EXPECT_EQ(m.icon, MessageIcon::Critical);
    EXPECT_EQ(m.buttons, MessageButtons::Ok);
    EXPECT_EQ(Writes().mid(5), Strings({"block-info 5007", "block-info 5007", "block-info 5007",
                                        "block-info 5007", "block-info 5007", "quit"}));
    EXPECT_EQ(com.Writes().last(), Hex("0E 01 0F 04"));
    ExpectStopped();
    EXPECT_FALSE(view.statusHistory.contains(QStringLiteral("Service mode ready.")));
    // The read handler writes its value into the box once the session has ended.
    EXPECT_EQ(view.ContrastText(), QStringLiteral("0"));
    EXPECT_EQ(session.ContrastValue(), 0);
    EXPECT_TRUE(phone.contrastValues.isEmpty());
}

TEST_F(SessionTest, ReadClickInTheReadyStateShowsTheStoredValue) {
    ReachReady();
    phone.block[0] = 40;
    session.ReadContrastButton_Click();
    EXPECT_EQ(Writes(), Strings({"block-info 5007", "chunk 0 30", "chunk 30 15", "contrast 40"}));
    EXPECT_EQ(view.ContrastText(), QStringLiteral("40"));
    EXPECT_EQ(view.SliderValue(), 40);
    EXPECT_EQ(session.ContrastValue(), 40);
    EXPECT_EQ(session.CurrentBlock().Data, phone.block);
    EXPECT_EQ(view.StartCaption(), QStringLiteral("Exit"));
}

TEST_F(SessionTest, ReadClickThatFailsKeepsTheBlockReadWholeAndEndsTheSession) {
    ReachReady();
    const BlockRecord before = session.CurrentBlock();
    phone.block[0] = 64;  // not a contrast value
    session.ReadContrastButton_Click();
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_EQ(view.messages[0].text, QStringLiteral("Error reading contrast value!!!"));
    EXPECT_EQ(Writes().last(), QStringLiteral("quit"));
    ExpectStopped();
    EXPECT_EQ(session.CurrentBlock(), before);
    EXPECT_EQ(view.ContrastText(), QStringLiteral("0"));
}

TEST_F(SessionTest, SecondInitAfterExitStartsClean) {
    ReachReady();
    session.StartButton_Click();
    std::optional<BlockRecord> blockAtStart;
    std::optional<std::int16_t> valueAtStart;
    phone.afterWrite = [&](const ByteString& w) {
        if (Describe(w) == QLatin1String("probe") && !blockAtStart) {
            blockAtStart = session.CurrentBlock();
            valueAtStart = session.ContrastValue();
        }
    };
    phone.block = ContrastBlockOf(3, 7);
    Init();
    EXPECT_EQ(blockAtStart, (BlockRecord{5007, {}, 0}));
    EXPECT_EQ(valueAtStart, 0);
    EXPECT_EQ(view.StatusText(), QStringLiteral("Service mode ready."));
    EXPECT_EQ(session.ContrastValue(), 7);
    EXPECT_EQ(phone.contrastValues, (QList<int>{7}));
}

}  // namespace
}  // namespace velmora::test
