/*
 * Checks what a live contrast command puts on the line and what the user gets to see for different
 * answers. Send runs one SetContrast against the scripted phone, and the checks after it read the
 * finished state: bytes written, values the phone heard, time spent waiting, boxes shown and
 * whether the link is ending. Two parameterized suites cover the frames and the answers; the
 * single tests cover a late answer, a lost line and a program that is already ending.
 */
#include "session/live_contrast.h"

#include <gtest/gtest.h>

#include "support/phone_line.h"

namespace velmora::test {
namespace {

const QString kError7 = QStringLiteral("Error №7 (SetContrastQuery)...");

// SetContrast on an open line to a phone in service mode.
class LiveContrast : public ::testing::Test, protected PhoneLine {
protected:
    // The tests compare whole lists of writes and values and expect exact waits, so opening the
    // line has to leave those records empty and the timer at zero.
    LiveContrast() { OpenInServiceMode(); }

    void Send(int value) { Await(SetContrast(link, view, static_cast<std::int16_t>(value))); }
};

struct FrameCase {
    const char* name;
    int value;
    const char* frame;
};

class LiveContrastFrame : public LiveContrast, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(LiveContrastFrame, IsOneWriteOfTheValue) {
    Send(GetParam().value);
    EXPECT_EQ(com.Writes(), QList<QByteArray>{Hex(GetParam().frame)});
    EXPECT_EQ(phone.LiveValues(), QList<int>{GetParam().value});
    EXPECT_FALSE(link.Awaiting());
    EXPECT_EQ(timer.ElapsedMs(), 0) << "the phone's answer ends the wait";
}

// In these frames the second byte counts what follows the check byte, and the check byte is the
// XOR of the two before it: 05 ^ 02 = 07. The value is the last byte, so 63 goes out as 3F.
INSTANTIATE_TEST_SUITE_P(Values, LiveContrastFrame,
                         ::testing::Values(FrameCase{"Zero", 0, "05 02 07 10 00"},
                                           FrameCase{"ThirtyTwo", 32, "05 02 07 10 20"},
                                           FrameCase{"SixtyThree", 63, "05 02 07 10 3F"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OutcomeCase {
    const char* name;
    Burst answer;
    bool fatal;
    qint64 waitedMs;  // how long the command waited for its answer
};

class LiveContrastOutcome : public LiveContrast,
                            public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(LiveContrastOutcome, IsSilentOrEndsTheProgram) {
    const OutcomeCase& c = GetParam();
    phone.Always(Req::Contrast, c.answer);
    Send(20);
    EXPECT_EQ(timer.ElapsedMs(), c.waitedMs);
    EXPECT_FALSE(link.Awaiting());
    if (c.fatal) {
        // Stops the test when there is no box, because messages[0] below needs one.
        ASSERT_EQ(view.messages.size(), 1);
        const Message& m = view.messages[0];
        EXPECT_EQ(m.text, kError7);
        EXPECT_EQ(m.title, QStringLiteral("Velmora"));
        EXPECT_EQ(m.icon, MessageIcon::None);
        EXPECT_EQ(m.buttons, MessageButtons::Ok);
        EXPECT_EQ(view.EndProgramCalls(), 1);
        EXPECT_TRUE(link.Ending());
        // Nothing more reaches the phone.
        Send(21);
        // The phone recorded 20 although its answer was wrong; 21 is absent because the link is
        // ending.
        EXPECT_EQ(phone.LiveValues(), QList<int>{20});
        EXPECT_EQ(view.messages.size(), 1);
    } else {
        EXPECT_TRUE(view.messages.isEmpty());
        EXPECT_EQ(view.EndProgramCalls(), 0);
        EXPECT_FALSE(link.Ending());
    }
}

// An answer passes on its kind, check byte and command, whatever values follow: 05 ^ 04 = 01 makes
// the longer frame valid. BadCheckByte carries 05 where 05 ^ 02 = 07 is due, and only one of its
// two announced bytes arrives, so a wait of 0 means the fault is found without waiting for the
// rest.
INSTANTIATE_TEST_SUITE_P(
    Replies, LiveContrastOutcome,
    ::testing::Values(OutcomeCase{"Confirmed", {Hex("05 01 04 10")}, false, 0},
                      OutcomeCase{"ConfirmedWithValue", {Hex("05 02 07 10 3F")}, false, 0},
                      OutcomeCase{"LongerFrame", {Hex("05 04 01 10 AA BB CC")}, false, 0},
                      // Silence costs one wait of half a second.
                      OutcomeCase{"Silence", {}, false, 500},
                      OutcomeCase{"WrongCommand", {Hex("05 01 04 11")}, true, 0},
                      OutcomeCase{"WrongKind", {Hex("06 01 07 10")}, true, 0},
                      OutcomeCase{"BadCheckByte", {Hex("05 02 05 10")}, true, 0},
                      // The first byte is in before the timer fires, the rest after it: not
                      // held against the phone, whatever it holds.
                      OutcomeCase{"WrongAnswerCompletedAfterTheTimer",
                                  {Hex("05"), Late(Hex("01 04 11"))},
                                  false,
                                  500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveContrast, LateAnswerIsJudgedByTheNextCommand) {
    phone.Queue(Req::Contrast, {{}});
    phone.Always(Req::Contrast, {});
    Send(5);
    // A wrong answer that comes between the commands waits in the receive buffer.
    com.Deliver(Hex("05 01 04 11"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.messages.isEmpty());
    // The phone stays silent for 6 too, so the box can only come from the frame left in the
    // buffer. The 6 is still written and heard before the program ends.
    Send(6);
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_EQ(view.messages[0].text, kError7);
    EXPECT_EQ(phone.LiveValues(), (QList<int>{5, 6}));
}

TEST_F(LiveContrast, LostLineReturnsQuietlyAndSendsNothingMore) {
    // The port goes while the phone is hearing the request, so 5 counts as sent but its answer can
    // no longer come.
    phone.onHeard = [this](const Heard&) { com.Lose(); };
    phone.Always(Req::Contrast, {});
    Send(5);
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_EQ(view.EndProgramCalls(), 0);
    Send(6);
    EXPECT_EQ(phone.LiveValues(), QList<int>{5});
    EXPECT_TRUE(com.Log().filter(QStringLiteral("write-closed")).isEmpty())
        << "nothing is written to a lost port";
}

TEST_F(LiveContrast, EndingProgramSendsNothing) {
    link.SetEnding();
    Send(5);
    EXPECT_TRUE(com.Writes().isEmpty());
    EXPECT_TRUE(view.messages.isEmpty());
}

}  // namespace
}  // namespace velmora::test
