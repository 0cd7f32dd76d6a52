/*
 * Plays the service boot exchange against a scripted phone: probes repeat until a read ends in A0,
 * then the length and image go out in one write, then the check byte FE, which must be answered
 * with A5. The first tests run SendServiceBoot alone on an open port; the last three go through
 * Init to show what the session does with each outcome. Scripted answers and onHeard hooks are set
 * before the run starts, because the hooks raise the stop while the exchange is waiting.
 */
#include <gmock/gmock.h>

#include "session/boot.h"
#include "session/boot_image.h"
#include "support/session_fixture.h"

namespace velmora::test {
namespace {

using ::testing::ElementsAre;

// SendServiceBoot on its own, on an open port at the boot speed.
class BootExchange : public ::testing::Test, protected PhoneLine {
protected:
    BootExchange() { Open("57600,n,8,1"); }

    // An empty optional equals no BootEnd, so a run that yields no result fails every comparison
    // made on it.
    std::optional<BootEnd> Run() { return Await(SendServiceBoot(link, view, image, stop)); }

    QByteArray image = LoadBootImage();
    // Handed to the running exchange and kept as a member, so that a posted lambda can raise it
    // midway.
    bool stop = false;
};

TEST(BootImage, IsTheLoaderFromTheResource) {
    const QByteArray image = LoadBootImage();
    // 104 is 0x68, the length byte sent ahead of the image; together they make the 105 bytes of
    // the upload step.
    ASSERT_EQ(image.size(), 104);
    EXPECT_EQ(image.left(4), Hex("A5 5A A5 A5"));
    EXPECT_EQ(image.right(4), Hex("B7 48 B7 B7"));
    EXPECT_EQ(image, ScriptedPhone::Loader());
}

// A read that does not end in A0 costs one more probe, which the phone answers with its own A0. So
// one read of A0 55 gives 2 probes, while one read of 55 A0 gives 1.
struct ProbeCase {
    const char* name;
    QList<Burst> reads;  // what the probes before the accepted one bring
    int probes;          // probes sent in all
};

class ProbeCycles : public BootExchange, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeCycles, OnlyALastByteA0EndsTheProbe) {
    for (const Burst& read : GetParam().reads) {
        // Queued one by one, so each read answers a separate probe instead of arriving together.
        phone.Queue(Req::Probe, {read});
    }
    EXPECT_EQ(Run(), BootEnd::Confirmed);
    EXPECT_EQ(Names(), Times(GetParam().probes, "probe") + Strings({"upload 105", "check FE"}));
    EXPECT_TRUE(phone.loaderTaken);
    EXPECT_TRUE(view.messages.isEmpty());
    // One 100 ms pause per probe, and one for the confirmation.
    const QList<Heard> probes = phone.Of(Req::Probe);
    // Three probes leave two gaps of 100 ms, and the whole run then takes 100 * (3 + 1) = 400 ms.
    EXPECT_EQ(Gaps(probes), QList<qint64>(GetParam().probes - 1, 100));
    EXPECT_EQ(timer.ElapsedMs(), 100 * (GetParam().probes + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Boot, ProbeCycles,
    ::testing::Values(ProbeCase{"EchoThenAnswer", {{Hex("55 A0")}}, 1},
                      ProbeCase{"AnswerThenEcho", {{Hex("A0 55")}}, 2},
                      ProbeCase{"SilentCycles", {{}, {}}, 3},
                      ProbeCase{"NoiseEndingElsewhere", {{Hex("A0 A0 13")}, {Hex("FF")}}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BootExchange, UploadIsLengthAndImageInOneWriteThenTheCheckByteAlone) {
    EXPECT_EQ(Run(), BootEnd::Confirmed);
    // The three writes are the single probe, the 105-byte upload and the check byte; the indexes
    // below rely on there being just one probe.
    ASSERT_EQ(com.Writes().size(), 3);
    EXPECT_EQ(com.Writes()[1], Hex("68") + ScriptedPhone::Loader());
    EXPECT_EQ(com.Writes()[2], Hex("FE"));
    EXPECT_EQ(com.Writes()[1].size() + com.Writes()[2].size(), 106);
    EXPECT_THAT(view.statusHistory, ElementsAre(QStringLiteral("Sending service boot...")));
}

TEST_F(BootExchange, StopDuringAPauseReturnsWithoutReadingOrSending) {
    // The first probe must meet silence: an A0 would end the probing there and the second pause
    // would never come.
    phone.Queue(Req::Probe, {{}});
    phone.onHeard = [this](const Heard&) {
        if (phone.Of(Req::Probe).size() == 2) {
            Post([this] { stop = true; });  // inside the second pause
        }
    };
    EXPECT_EQ(Run(), BootEnd::Stopped);
    EXPECT_EQ(Names(), Times(2, "probe"));
    EXPECT_EQ(com.InBufferCount(), 1) << "the answer of the last cycle was not read";
    // The status text first changes for the upload, which a stop during probing never reaches.
    EXPECT_TRUE(view.statusHistory.isEmpty());
}

TEST_F(BootExchange, ConfirmationTakesOnlyItsFirstByte) {
    // One byte per read: A5 confirms, the next read gives 02, and InputLen 0 then takes all that
    // is left, 01 03.
    phone.Queue(Req::CheckByte, {{Hex("A5 02 01 03")}});
    EXPECT_EQ(Run(), BootEnd::Confirmed);
    EXPECT_EQ(com.Input(), Hex("02")) << "InputLen stays 1 after the upload";
    com.InputLen(0);
    EXPECT_EQ(com.Input(), Hex("01 03"));
}

TEST_F(BootExchange, StopDuringTheConfirmationPauseDoesNotStopTheTest) {
    phone.onHeard = [this](const Heard& h) {
        if (h.req == Req::CheckByte) {
            Post([this] { stop = true; });
        }
    };
    // The flag is not acted on once the check byte is out; the caller has to look at it after a
    // confirmed result.
    EXPECT_EQ(Run(), BootEnd::Confirmed);
    EXPECT_TRUE(stop);
}

struct MissingCase {
    const char* name;
    Burst confirmation;
};

class MissingConfirmation : public BootExchange,
                            public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingConfirmation, ShowsErrorTwoAndEndsTheProgram) {
    // Only the first byte counts, so 5A A5 fails although A5 follows, and A4 fails by a single
    // bit.
    phone.Queue(Req::CheckByte, {GetParam().confirmation});
    EXPECT_EQ(Run(), BootEnd::NotConfirmed);
    ASSERT_EQ(view.messages.size(), 1);
    const Message& m = view.messages[0];
    EXPECT_EQ(m.text, QStringLiteral("Error №2 (&HA5)..."));
    EXPECT_EQ(m.title, QStringLiteral("Velmora"));
    EXPECT_EQ(m.icon, MessageIcon::None);
    EXPECT_EQ(m.buttons, MessageButtons::Ok);
    EXPECT_EQ(view.EndProgramCalls(), 1);
    EXPECT_TRUE(link.Ending());
    // value() gives an empty string for an index out of range, so an empty list fails the
    // comparison instead of crashing.
    EXPECT_EQ(Names().value(Names().size() - 1), QStringLiteral("check FE"));
}

INSTANTIATE_TEST_SUITE_P(Boot, MissingConfirmation,
                         ::testing::Values(MissingCase{"EchoOfTheLength", {Hex("68")}},
                                           MissingCase{"Silence", {}},
                                           MissingCase{"A5NotFirst", {Hex("5A A5")}},
                                           MissingCase{"AlmostA5", {Hex("A4")}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same failure inside a whole Init run: nothing follows the box, not even the
// closing steps.
TEST_F(SessionTest, UnconfirmedUploadEndsTheRunWithNothingFurther) {
    phone.Queue(Req::CheckByte, {{Hex("68")}});
    Init();
    EXPECT_EQ(view.EndProgramCalls(), 1);
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_EQ(view.messages[0].text, QStringLiteral("Error №2 (&HA5)..."));
    // The trace stops at the check byte with no "close", unlike a stopped run.
    EXPECT_EQ(Trace(), Strings({"open COM1 57600,n,8,1", "probe", "upload 105", "check FE"}));
    EXPECT_NE(view.StatusText(), QStringLiteral("Stopped."));
}

TEST_F(SessionTest, StopPressDuringTheProbeEndsInTheClosingSteps) {
    phone.Always(Req::Probe, {});
    // Empty until the posted press has run, so a press that never happened cannot pass for a flag
    // that was false.
    std::optional<bool> stopFlag;
    std::optional<bool> buttonEnabled;
    phone.onHeard = [&](const Heard&) {
        if (phone.Of(Req::Probe).size() == 2) {
            Post([&] {
                session.StartButton_Click();
                // The press acts at once: the flag is up and the button is off.
                stopFlag = session.StopProcess();
                buttonEnabled = view.IsEnabled(Control::StartButton);
            });
        }
    };
    Init();
    EXPECT_EQ(stopFlag, true);
    EXPECT_EQ(buttonEnabled, false);
    ExpectStopped();
    EXPECT_EQ(Trace(), Strings({"open COM1 57600,n,8,1", "probe", "probe", "close"}));
    EXPECT_EQ(view.statusHistory, Strings({"Ready", "Scanning...", "Stopped."}));
    EXPECT_TRUE(view.messages.isEmpty());
}

TEST_F(SessionTest, StopPressDuringTheConfirmationEndsBeforeTheInfoCheck) {
    phone.onHeard = [this](const Heard& h) {
        if (h.req == Req::CheckByte) {
            Post([this] { session.StartButton_Click(); });
        }
    };
    Init();
    ExpectStopped();
    // The upload is confirmed, yet "close" follows directly: the stop is noticed before the info
    // request, and no quit is sent.
    EXPECT_EQ(Trace(),
              Strings({"open COM1 57600,n,8,1", "probe", "upload 105", "check FE", "close"}));
}

}  // namespace
}  // namespace velmora::test
