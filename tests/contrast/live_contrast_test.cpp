#include "session/live_contrast.h"

#include <gtest/gtest.h>

#include "link/requests.h"
#include "phone_line.h"

namespace velmora::test {
namespace {

const QString kError7 = QStringLiteral("Error №7 (SetContrastQuery)...");

TEST(LiveContrast, ValueGoesOutAsOneArmedWrite) {
    for (const auto& [value, frame] :
         {std::pair{0, "05 02 07 10 00"}, {63, "05 02 07 10 3F"}, {32, "05 02 07 10 20"}}) {
        PhoneLine line;
        int thresholdAtWrite = -1;
        line.com.onOutput = [&](const ByteString&) { thresholdAtWrite = line.com.RThreshold(); };
        SetContrast(line.link, line.view, static_cast<std::int16_t>(value));
        ASSERT_EQ(line.com.Writes().size(), 1);
        EXPECT_EQ(HexBytes(line.com.Writes()[0]), HexBytes(Hex(frame)));
        EXPECT_EQ(thresholdAtWrite, 1) << "reception is armed before the command goes out";
        EXPECT_EQ(line.link.ReadState, 0);
        EXPECT_EQ(line.com.RThreshold(), 0);
    }
}

struct OutcomeCase {
    const char* name;
    ScriptedPhone::Burst answer;  // frames of the phone; each after the one before was taken
    bool fatal;
};

// An answer of one frame is in before the timer fires; silence and an answer whose rest
// comes only after the first byte was taken are late.
bool AnswersInTime(const ScriptedPhone::Burst& answer) {
    return answer.size() == 1;
}

class LiveContrastOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(LiveContrastOutcome, IsSilentOrEndsTheProgram) {
    const OutcomeCase& c = GetParam();
    PhoneLine line;
    line.phone.Always(kSetContrastCmd, c.answer);
    SetContrast(line.link, line.view, 20);
    EXPECT_EQ(line.link.TimedOut, AnswersInTime(c.answer) ? kFalse : kTrue);
    if (c.fatal) {
        ASSERT_EQ(line.view.messages.size(), 1);
        const Message& m = line.view.messages[0];
        EXPECT_EQ(m.text, kError7);
        EXPECT_EQ(m.title, QStringLiteral("Velmora"));
        EXPECT_EQ(m.icon, MessageIcon::None);
        EXPECT_EQ(m.buttons, MessageButtons::Ok);
        EXPECT_EQ(line.view.EndProgramCalls(), 1);
        EXPECT_TRUE(line.link.Ending());
        // Nothing more reaches the phone.
        SetContrast(line.link, line.view, 21);
        EXPECT_EQ(line.com.Writes().size(), 1);
        EXPECT_EQ(line.view.messages.size(), 1);
    } else {
        EXPECT_TRUE(line.view.messages.isEmpty());
        EXPECT_EQ(line.view.EndProgramCalls(), 0);
        EXPECT_FALSE(line.link.Ending());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, LiveContrastOutcome,
    ::testing::Values(OutcomeCase{"Confirmed", {Hex("05 01 04 10")}, false},
                      OutcomeCase{"ConfirmedWithValue", {Hex("05 02 07 10 3F")}, false},
                      OutcomeCase{"LongerFrame", {Hex("05 04 01 10 AA BB CC")}, false},
                      OutcomeCase{"Silence", {}, false},
                      OutcomeCase{"WrongCommand", {Hex("05 01 04 11")}, true},
                      OutcomeCase{"WrongKind", {Hex("06 01 07 10")}, true},
                      OutcomeCase{"BadCheckByte", {Hex("05 02 05 10")}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LiveContrast, SilenceCostsOneWait) {
    PhoneLine line;
    line.phone.Always(kSetContrastCmd, {});
    SetContrast(line.link, line.view, 5);
    EXPECT_EQ(line.timer.ElapsedMs(), kSetContrastWaitMs);
    EXPECT_EQ(line.link.TimedOut, kTrue);
}

TEST(LiveContrast, WrongAnswerCompletedAfterTheTimerIsIgnored) {
    PhoneLine line;
    // The first byte is in before the timer fires, the rest comes after it.
    line.phone.Always(kSetContrastCmd, {Hex("05"), Hex("01 04 11")});
    SetContrast(line.link, line.view, 5);
    EXPECT_EQ(line.link.TimedOut, kTrue);
    EXPECT_EQ(line.link.Reply.Status, kReplyComplete);
    EXPECT_EQ(line.link.Reply.Cmd, 0x11);
    EXPECT_TRUE(line.view.messages.isEmpty());
    EXPECT_FALSE(line.link.Ending());
}

TEST(LiveContrast, LateAnswerIsJudgedByTheNextCommand) {
    PhoneLine line;
    line.phone.Always(kSetContrastCmd, {});
    SetContrast(line.link, line.view, 5);
    // A wrong answer that comes between the commands waits in the receive buffer.
    line.com.Deliver(Hex("05 01 04 11"));
    QCoreApplication::processEvents();
    SetContrast(line.link, line.view, 6);
    ASSERT_EQ(line.view.messages.size(), 1);
    EXPECT_EQ(line.view.messages[0].text, kError7);
}

TEST(LiveContrast, LostLineOrEndingReturnsQuietly) {
    {
        PhoneLine line;
        line.com.onOutput = [&](const ByteString&) { line.com.Lose(); };
        SetContrast(line.link, line.view, 5);
        EXPECT_TRUE(line.view.messages.isEmpty());
        EXPECT_EQ(line.view.EndProgramCalls(), 0);
        SetContrast(line.link, line.view, 6);
        EXPECT_EQ(line.com.Writes().size(), 1);
        EXPECT_TRUE(line.com.Log().filter(QStringLiteral("write-closed")).isEmpty())
            << "nothing is written to a lost port";
    }
    {
        PhoneLine line;
        line.link.SetEnding();
        SetContrast(line.link, line.view, 5);
        EXPECT_TRUE(line.com.Writes().isEmpty());
        EXPECT_TRUE(line.view.messages.isEmpty());
    }
}

}  // namespace
}  // namespace velmora::test
