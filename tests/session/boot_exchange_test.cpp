#include <gmock/gmock.h>

#include "session/boot.h"
#include "session/boot_image.h"
#include "session_fixture.h"
#include "support/case_name.h"

namespace velmora::test {
namespace {

using ::testing::ElementsAre;

// SendServiceBoot on its own, on an open port at the boot speed.
class BootExchange : public ::testing::Test, protected PhoneLine {
protected:
    BootExchange() {
        com.CommPort(QStringLiteral("COM1"));
        com.Settings(QStringLiteral("57600,n,8,1"));
        com.PortOpen(true);
        com.ClearLog();
    }

    BootEnd Run() { return SendServiceBoot(link, view, image, stop); }

    ByteString image = LoadBootImage();
    std::int16_t stop = kFalse;
};

TEST(BootImage, IsTheLoaderFromTheResource) {
    const ByteString image = LoadBootImage();
    ASSERT_EQ(image.size(), 104);
    EXPECT_EQ(image.left(4), Hex("A5 5A A5 A5"));
    EXPECT_EQ(image.right(4), Hex("B7 48 B7 B7"));
    EXPECT_EQ(XorSum(image), 0xFE);
}

struct ProbeCase {
    const char* name;
    QList<ByteString> reads;  // what the probes before the accepted one bring
    int probes;               // probes sent in all
};

class ProbeCycles : public BootExchange, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeCycles, OnlyALastByteA0EndsTheProbe) {
    phone.probeAnswers = GetParam().reads;
    EXPECT_EQ(Run(), BootEnd::Confirmed);
    QStringList expected;
    for (int i = 0; i < GetParam().probes; ++i) {
        expected << QStringLiteral("probe");
    }
    expected << QStringLiteral("upload 105") << QStringLiteral("check FE");
    EXPECT_EQ(Writes(), expected);
    EXPECT_TRUE(view.messages.isEmpty());
    // One 100 ms pause per probe, and one for the confirmation.
    EXPECT_EQ(timer.ElapsedMs(), 100 * (GetParam().probes + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Boot, ProbeCycles,
    ::testing::Values(ProbeCase{"EchoThenAnswer", {Hex("55 A0")}, 1},
                      ProbeCase{"AnswerThenEcho", {Hex("A0 55")}, 2},
                      ProbeCase{"SilentCycles", {ByteString(), ByteString()}, 3},
                      ProbeCase{"NoiseEndingElsewhere", {Hex("A0 A0 13"), Hex("FF")}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BootExchange, UploadIsLengthAndImageInOneWriteThenTheCheckByteAlone) {
    EXPECT_EQ(Run(), BootEnd::Confirmed);
    ASSERT_EQ(com.Writes().size(), 3);
    EXPECT_EQ(com.Writes()[1], Hex("68") + image);
    EXPECT_EQ(com.Writes()[2], Hex("FE"));
    EXPECT_EQ(com.Writes()[1].size() + com.Writes()[2].size(), 106);
    EXPECT_THAT(view.statusHistory, ElementsAre(QStringLiteral("Sending service boot...")));
}

TEST_F(BootExchange, StopDuringAPauseReturnsWithoutReadingOrSending) {
    int writes = 0;
    phone.afterWrite = [&](const ByteString&) {
        if (++writes == 2) {
            Post([&] { stop = kTrue; });  // inside the second pause
        }
    };
    phone.probeAnswers = {ByteString(), Hex("A0")};
    EXPECT_EQ(Run(), BootEnd::Stopped);
    EXPECT_THAT(Writes(), ElementsAre(QStringLiteral("probe"), QStringLiteral("probe")));
    EXPECT_EQ(com.InBufferCount(), 1) << "the answer of the last cycle was not read";
    EXPECT_TRUE(view.statusHistory.isEmpty());
}

TEST_F(BootExchange, ConfirmationTakesOnlyItsFirstByte) {
    phone.confirmation = Hex("A5 02 01 03");
    EXPECT_EQ(Run(), BootEnd::Confirmed);
    EXPECT_EQ(com.Input(), Hex("02")) << "InputLen stays 1 after the upload";
    com.InputLen(0);
    EXPECT_EQ(com.Input(), Hex("01 03"));
}

TEST_F(BootExchange, StopDuringTheConfirmationPauseDoesNotStopTheTest) {
    phone.afterWrite = [&](const ByteString& w) {
        if (w == Hex("FE")) {
            Post([&] { stop = kTrue; });
        }
    };
    EXPECT_EQ(Run(), BootEnd::Confirmed);
    EXPECT_EQ(stop, kTrue);
}

class MissingConfirmation : public BootExchange,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingConfirmation, ShowsErrorTwoAndEndsTheProgram) {
    phone.confirmation = Hex(GetParam());
    EXPECT_EQ(Run(), BootEnd::NotConfirmed);
    ASSERT_EQ(view.messages.size(), 1);
    const Message& m = view.messages[0];
    EXPECT_EQ(m.text, QStringLiteral("Error №2 (&HA5)..."));
    EXPECT_EQ(m.title, QStringLiteral("Velmora"));
    EXPECT_EQ(m.icon, MessageIcon::None);
    EXPECT_EQ(m.buttons, MessageButtons::Ok);
    EXPECT_EQ(view.EndProgramCalls(), 1);
    EXPECT_TRUE(link.Ending());
    EXPECT_EQ(Writes().last(), QStringLiteral("check FE"));
}

INSTANTIATE_TEST_SUITE_P(Boot, MissingConfirmation, ::testing::Values("68", "", "5A A5", "A4"),
                         [](const auto& info) {
                             const std::string_view reply = info.param;
                             return reply.empty() ? std::string("NoReply")
                                                  : "Reply_" + WordsName(reply);
                         });

// The same failure inside a whole Init run: nothing follows the box, not even the
// closing steps.
TEST_F(SessionTest, UnconfirmedUploadEndsTheRunWithNothingFurther) {
    phone.confirmation = Hex("68");
    Init();
    EXPECT_EQ(view.EndProgramCalls(), 1);
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_EQ(view.messages[0].text, QStringLiteral("Error №2 (&HA5)..."));
    EXPECT_EQ(Writes().last(), QStringLiteral("check FE"));
    EXPECT_NE(view.StatusText(), QStringLiteral("Stopped."));
    EXPECT_FALSE(com.Log().contains(QStringLiteral("close")));
}

TEST_F(SessionTest, StopPressDuringTheProbeEndsInTheClosingSteps) {
    phone.probeAnswers = {ByteString(), ByteString(), ByteString()};
    int probes = 0;
    phone.afterWrite = [&](const ByteString&) {
        if (++probes == 2) {
            Post([&] {
                session.StartButton_Click();
                // The press acts at once: the flag is up and the button is off.
                EXPECT_EQ(session.StopProcess(), kTrue);
                EXPECT_FALSE(view.IsEnabled(Control::StartButton));
            });
        }
    };
    Init();
    ExpectStopped();
    EXPECT_THAT(Trace(com),
                ElementsAre(QStringLiteral("open COM1 57600,n,8,1"), QStringLiteral("probe"),
                            QStringLiteral("probe"), QStringLiteral("close")));
    EXPECT_THAT(view.statusHistory,
                ElementsAre(QStringLiteral("Ready"), QStringLiteral("Scanning..."),
                            QStringLiteral("Stopped.")));
    EXPECT_TRUE(view.messages.isEmpty());
}

TEST_F(SessionTest, StopPressDuringTheConfirmationEndsBeforeTheInfoCheck) {
    phone.afterWrite = [&](const ByteString& w) {
        if (w == Hex("FE")) {
            Post([&] { session.StartButton_Click(); });
        }
    };
    Init();
    ExpectStopped();
    EXPECT_EQ(Writes().last(), QStringLiteral("check FE"));
}

}  // namespace
}  // namespace velmora::test
