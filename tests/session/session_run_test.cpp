#include <gmock/gmock.h>

#include "support/session_fixture.h"

namespace velmora::test {
namespace {

using ::testing::ElementsAre;

TEST_F(SessionTest, LoadPreparesPortOneTheLoaderAndAnEmptyContrastBlock) {
    EXPECT_EQ(session.PortNumber(), 1);
    EXPECT_EQ(view.SelectedPort(), 0);
    EXPECT_EQ(view.StatusText(), QStringLiteral("Ready"));
    EXPECT_EQ(com.Settings(), QStringLiteral("57600,N,8,1"));
    EXPECT_FALSE(com.PortOpen());
    EXPECT_TRUE(com.Log().isEmpty());
    EXPECT_EQ(session.BootImage(), ScriptedPhone::Loader());
    EXPECT_EQ(session.CurrentBlock(), (BlockRecord{5007, {}, 0}));
    EXPECT_EQ(session.ContrastValue(), 0);
    EXPECT_EQ(session.State(), SessionState::Idle);
}

TEST_F(SessionTest, ChosenPortIsOpenedByTheNextInit) {
    Handle([this] { view.SelectPort(2); });
    EXPECT_EQ(session.PortNumber(), 3);
    EXPECT_TRUE(com.Log().isEmpty()) << "choosing a port does not touch the line";
    phone.Always(Req::Probe, {});
    phone.onHeard = [this](const Heard&) { Post([this] { session.StartButton_Click(); }); };
    Init();
    EXPECT_THAT(Trace(), ElementsAre(QStringLiteral("open COM3 57600,n,8,1"),
                                     QStringLiteral("probe"), QStringLiteral("close")));
}

// Boot, info, speed change, the read in chunks of 30 and 15, the live command of the
// value read, then Exit.
TEST_F(SessionTest, WholeSessionFromInitToExit) {
    Init();
    EXPECT_EQ(Trace(), Strings({"open COM1 57600,n,8,1", "probe", "upload 105", "check FE", "info",
                                "speed", "close", "open COM1 115200,n,8,1", "block-info 5007",
                                "chunk 0 30", "chunk 30 15", "contrast 32"}));
    ASSERT_EQ(com.Writes().size(), 9);
    EXPECT_EQ(com.Writes()[3], Hex("02 01 03 14"));
    EXPECT_EQ(com.Writes()[4], Hex("01 0A 0B C0 31 31 35 32 30 30 0D D2 2B"));
    EXPECT_EQ(com.Writes()[5], Hex("14 04 10 15 8F 13 89"));
    EXPECT_EQ(com.Writes()[6], Hex("14 08 1C 14 8F 13 00 00 1E 00 96"));
    EXPECT_EQ(com.Writes()[7], Hex("14 08 1C 14 8F 13 1E 00 0F 00 99"));
    EXPECT_EQ(com.Writes()[8], Hex("05 02 07 10 20"));
    EXPECT_TRUE(phone.loaderTaken);
    // The phone heard the info and speed requests at the boot speed, the rest faster.
    QList<int> bauds;
    for (const Heard& h : phone.Log()) {
        bauds << h.baud;
    }
    EXPECT_EQ(bauds,
              (QList<int>{57600, 57600, 57600, 57600, 57600, 115200, 115200, 115200, 115200}));
    // An answered request costs no wait: from the check byte to the live command, only
    // the pause for the confirmation passes.
    EXPECT_EQ(phone.Log().value(8).atMs - phone.Log().value(2).atMs, 100);

    EXPECT_EQ(view.statusHistory, Strings({"Ready", "Scanning...", "Sending service boot...",
                                           "Getting info...", "Service mode ready."}));
    ExpectReady();
    EXPECT_EQ(view.ContrastText(), QStringLiteral("32"));
    EXPECT_EQ(view.SliderValue(), 32);
    EXPECT_EQ(session.ContrastValue(), 32);
    EXPECT_EQ(phone.LiveValues(), QList<int>{32}) << "the value read goes out once";
    EXPECT_EQ(session.CurrentBlock(), (BlockRecord{5007, ContrastBlockOf(45, 32), 0x5A}));
    EXPECT_TRUE(view.messages.isEmpty());

    Forget();
    const qint64 beforeExit = timer.ElapsedMs();
    ClickStart();
    EXPECT_EQ(Trace(), Strings({"quit", "close"}));
    EXPECT_EQ(com.Writes(), QList<QByteArray>{Hex("0E 01 0F 04")});
    EXPECT_EQ(timer.ElapsedMs(), beforeExit) << "no reply is awaited after the quit request";
    ExpectStopped();
    EXPECT_EQ(view.ContrastText(), QString());
    EXPECT_EQ(view.SliderValue(), 0);
    EXPECT_EQ(phone.LiveValues(), QList<int>{}) << "clearing the box sends nothing";
}

TEST_F(SessionTest, FiveSilentInfoChecksStopWithoutMessageOrQuit) {
    phone.Always(Req::Info, {});
    Init();
    EXPECT_EQ(Names().mid(3), Times(5, "info"));
    ASSERT_FALSE(Trace().isEmpty());
    EXPECT_EQ(Trace().last(), QStringLiteral("close"));
    ExpectStopped();
    EXPECT_TRUE(view.messages.isEmpty());
    // A second for each, one right after the other.
    const QList<Heard> infos = phone.Of(Req::Info);
    ASSERT_EQ(infos.size(), 5);
    EXPECT_EQ(Gaps(infos), (QList<qint64>{1000, 1000, 1000, 1000}));
    EXPECT_EQ(timer.ElapsedMs() - infos.first().atMs, 5000);
}

struct InfoCase {
    const char* name;
    Burst reply;  // to the first info request; the later ones get the phone's own
    int infoRequests;
    qint64 secondAfterMs;  // from the first info request to the second
};

class InfoReplies : public SessionTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(InfoReplies, OnlyTheExpectedAnswerPassesTheCheck) {
    const InfoCase& c = GetParam();
    phone.Queue(Req::Info, {c.reply});
    Init();
    const QList<Heard> infos = phone.Of(Req::Info);
    ASSERT_EQ(infos.size(), c.infoRequests);
    if (infos.size() == 2) {
        EXPECT_EQ(infos[1].atMs - infos[0].atMs, c.secondAfterMs);
    }
    ExpectReady();
}

INSTANTIATE_TEST_SUITE_P(
    Session, InfoReplies,
    ::testing::Values(
        InfoCase{"Good", {Hex("02 03 01 14 00 AA")}, 1, 0},
        InfoCase{"LongerFrameEndingInAA", {Hex("02 05 07 14 01 02 03 AA")}, 1, 0},
        // Wrong answers end their wait at once; the next try follows.
        InfoCase{"LastByteNotAA", {Hex("02 03 01 14 00 AB")}, 2, 0},
        InfoCase{"OtherCommand", {Hex("02 03 01 15 00 AA")}, 2, 0},
        InfoCase{"OtherKind", {Hex("03 03 00 14 00 AA")}, 2, 0},
        // Length 0 never completes; the wrong check byte ends the wait.
        InfoCase{"BadCheckByteEndingInAA", {Hex("02 00 AA 14 AA")}, 2, 0},
        InfoCase{"WholeFrameOfFourBytes", {Hex("02 01 03 14")}, 2, 0},
        // Four bytes of a longer frame: fewer than the five the check waits for, so the
        // timer ends the wait.
        InfoCase{"FourBytesOfALongerFrame", {Hex("02 05 07 14")}, 2, 1000},
        InfoCase{"Silent", {}, 2, 1000},
        // Five bytes are in when the timer fires: the wait goes on until the frame
        // completes, and the late reply counts as failed.
        InfoCase{"CompletedAfterTheTimerFired", {Hex("02 03 01 14 00"), Late(Hex("AA"))}, 2, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

struct SpeedCase {
    const char* name;
    Burst reply;
    bool agreed;
};

class SpeedReplies : public SessionTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedReplies, PortIsReopenedFasterOnlyWhenThePhoneAgrees) {
    phone.Queue(Req::Speed, {GetParam().reply});
    Init();
    const QStringList trace = Trace();
    const qsizetype speed = trace.indexOf(QStringLiteral("speed"));
    ASSERT_GE(speed, 0);
    const QList<Heard> reads = phone.Of(Req::BlockInfo);
    ASSERT_EQ(reads.size(), 1);
    if (GetParam().agreed) {
        // Nothing goes out between the answer and the reopening.
        EXPECT_EQ(trace.mid(speed + 1, 3),
                  Strings({"close", "open COM1 115200,n,8,1", "block-info 5007"}));
        EXPECT_EQ(reads[0].baud, 115200);
    } else {
        EXPECT_EQ(trace.value(speed + 1), QStringLiteral("block-info 5007"));
        EXPECT_EQ(reads[0].baud, 57600);
    }
    ExpectReady();
    EXPECT_TRUE(view.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Session, SpeedReplies,
    ::testing::Values(
        SpeedCase{"Expected", {Hex("01 0A 0B CC 31 31 35 32 30 30 0D D2 2B")}, true},
        SpeedCase{
            "LongerWithTheRightTail", {Hex("01 0B 0A CC CC 31 31 35 32 30 30 0D D2 2B")}, true},
        SpeedCase{"RightTailOtherKind", {Hex("02 0A 08 CC 31 31 35 32 30 30 0D D2 2B")}, false},
        // Length 0 never completes: the wrong check byte ends the wait with Status 2.
        SpeedCase{"BadCheckByte", {Hex("01 00 00 CC 31 31 35 32 30 30 0D D2 2B")}, false},
        SpeedCase{"EchoOfTheRequest", {Hex("01 0A 0B C0 31 31 35 32 30 30 0D D2 2B")}, false},
        SpeedCase{"Silent", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, FailedReadDuringInitShowsItsErrorAndExits) {
    phone.Always(Req::BlockInfo, {});
    view.Answers({Answer::Abort});
    Init();
    ASSERT_EQ(view.messages.size(), 2);
    EXPECT_TRUE(view.messages[0].text.startsWith(QStringLiteral("Error №5 (BlockInfoQuery)")));
    const Message& m = view.messages[1];
    EXPECT_EQ(m.text, QStringLiteral("Error reading contrast value!!!"));
    EXPECT_EQ(m.title, QStringLiteral("Error"));
    EXPECT_EQ(m.icon, MessageIcon::Critical);
    EXPECT_EQ(m.buttons, MessageButtons::Ok);
    EXPECT_EQ(Names().mid(5), Times(5, "block-info 5007") + Strings({"quit"}));
    EXPECT_TRUE(phone.quitSeen);
    ExpectStopped();
    EXPECT_FALSE(view.statusHistory.contains(QStringLiteral("Service mode ready.")));
    // The read handler writes its value into the box once the session has ended.
    EXPECT_EQ(view.ContrastText(), QStringLiteral("0"));
    EXPECT_EQ(session.ContrastValue(), 0);
    EXPECT_TRUE(phone.LiveValues().isEmpty());
}

TEST_F(SessionTest, ReadClickInTheReadyStateShowsTheStoredValue) {
    ReachReady();
    phone.ContrastBlock().data[0] = 40;
    ClickRead();
    EXPECT_EQ(Names(), Strings({"block-info 5007", "chunk 0 30", "chunk 30 15", "contrast 40"}));
    EXPECT_EQ(view.ContrastText(), QStringLiteral("40"));
    EXPECT_EQ(view.SliderValue(), 40);
    EXPECT_EQ(session.ContrastValue(), 40);
    EXPECT_EQ(session.CurrentBlock().Data, phone.ContrastBlock().data);
    ExpectReady();
}

TEST_F(SessionTest, ReadClickThatFailsKeepsTheBlockReadWholeAndEndsTheSession) {
    ReachReady();
    const BlockRecord before = session.CurrentBlock();
    phone.ContrastBlock().data[0] = 64;  // not a contrast value
    ClickRead();
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_EQ(view.messages[0].text, QStringLiteral("Error reading contrast value!!!"));
    EXPECT_EQ(Names(), Strings({"block-info 5007", "chunk 0 30", "chunk 30 15", "quit"}));
    ExpectStopped();
    EXPECT_EQ(session.CurrentBlock(), before);
    EXPECT_EQ(view.ContrastText(), QStringLiteral("0"));
}

TEST_F(SessionTest, SecondInitAfterExitStartsClean) {
    ReachReady();
    ClickStart();
    ASSERT_EQ(session.State(), SessionState::Idle);
    std::optional<BlockRecord> blockAtStart;
    std::optional<std::int16_t> valueAtStart;
    phone.onHeard = [&](const Heard& h) {
        if (h.req == Req::Probe && !blockAtStart) {
            blockAtStart = session.CurrentBlock();
            valueAtStart = session.ContrastValue();
        }
    };
    phone.ContrastBlock().data = ContrastBlockOf(3, 7);
    Init();
    EXPECT_EQ(blockAtStart, (BlockRecord{5007, {}, 0}));
    EXPECT_EQ(valueAtStart, 0);
    ExpectReady();
    EXPECT_EQ(session.ContrastValue(), 7);
    EXPECT_EQ(phone.LiveValues(), (QList<int>{7}));
}

}  // namespace
}  // namespace velmora::test
