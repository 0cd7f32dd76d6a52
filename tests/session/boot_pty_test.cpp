// The boot exchange over the real serial control and the precise timer, against the
// scripted phone's boot ROM on the far end of a pseudo-terminal: raw bytes, real 100 ms
// pauses.

#include <gtest/gtest.h>

#include "link/com.h"
#include "link/precise_timer.h"
#include "session/boot.h"
#include "session/boot_image.h"
#include "support/await.h"
#include "support/fake_view.h"
#include "support/pty_peer.h"
#include "support/scripted_phone.h"

namespace velmora::test {
namespace {

// The real serial control on the slave side of a pseudo-terminal, at the boot speed.
struct BootLine {
    BootLine() {
        com.CommPort(peer.SlavePath());
        com.Settings(QStringLiteral("57600,n,8,1"));
    }

    std::optional<BootEnd> Boot() {
        return Await(SendServiceBoot(link, view, LoadBootImage(), stop));
    }

    PtyPeer peer;
    Com com;
    PreciseTimer timer;
    Link link{com, timer};
    ScriptedPhone phone{peer};
    FakeView view;
    bool stop = false;
};

// What the boot ROM sends back after each probe (its own A0 once the list has run out),
// and after the check byte.
struct BootCase {
    const char* name;
    QList<Burst> afterProbe;
    Burst afterCheckByte;
    BootEnd end;
    int probes;
    const char* leftOver;  // what stays in the receive buffer after the confirmation
};

class BootOverPty : public ::testing::TestWithParam<BootCase>, protected BootLine {};

TEST_P(BootOverPty, ProbeUploadAndConfirmation) {
    const BootCase& c = GetParam();
    ASSERT_TRUE(peer.IsOpen());
    ASSERT_TRUE(com.PortOpen(true)) << com.OpenError().toStdString();
    for (const Burst& b : c.afterProbe) {
        phone.Queue(Req::Probe, {b});
    }
    phone.Queue(Req::CheckByte, {c.afterCheckByte});

    EXPECT_EQ(Boot(), c.end);
    EXPECT_EQ(phone.Of(Req::Probe).size(), c.probes);
    EXPECT_TRUE(phone.loaderTaken);

    const QByteArray sent = peer.Received();
    ASSERT_EQ(sent.size(), c.probes + 106);
    EXPECT_EQ(sent.left(c.probes), QByteArray(c.probes, '\x55'));
    EXPECT_EQ(sent.mid(c.probes), Hex("68") + ScriptedPhone::Loader() + Hex("FE"));

    if (c.end == BootEnd::Confirmed) {
        EXPECT_TRUE(view.messages.isEmpty());
        EXPECT_EQ(view.EndProgramCalls(), 0);
        // Bytes still on their way over the pseudo-terminal come within the deadline.
        QByteArray rest;
        com.InputLen(0);
        const QByteArray expected = Hex(c.leftOver);
        RunUntil([&] {
            rest += com.Input();
            return rest.size() >= expected.size();
        });
        EXPECT_EQ(rest, expected);
    } else {
        ASSERT_EQ(view.messages.size(), 1);
        EXPECT_EQ(view.messages[0].text, QStringLiteral("Error №2 (&HA5)..."));
        EXPECT_EQ(view.messages[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(view.messages[0].icon, MessageIcon::None);
        EXPECT_EQ(view.EndProgramCalls(), 1);
        EXPECT_TRUE(link.Ending());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BootOverPty,
    ::testing::Values(
        BootCase{"EchoThenAnswer", {{Hex("55 A0")}}, {Hex("A5")}, BootEnd::Confirmed, 1, ""},
        BootCase{"AnswerThenEcho", {{Hex("A0 55")}}, {Hex("A5")}, BootEnd::Confirmed, 2, ""},
        BootCase{"SilentCycles", {{}, {}}, {Hex("A5")}, BootEnd::Confirmed, 3, ""},
        BootCase{"ConfirmationAndMore", {}, {Hex("A5 11 22")}, BootEnd::Confirmed, 1, "11 22"},
        BootCase{"EchoOfTheLength", {}, {Hex("68")}, BootEnd::NotConfirmed, 1, ""},
        BootCase{"NoConfirmation", {}, {}, BootEnd::NotConfirmed, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A Stop press during a pause: the probe ends there, without reading the line and without
// sending anything more.
class BootStopOverPty : public ::testing::Test, protected BootLine {};

TEST_F(BootStopOverPty, StopDuringAPauseEndsTheProbe) {
    ASSERT_TRUE(com.PortOpen(true));
    phone.onHeard = [this](const Heard&) { stop = true; };  // pressed while the pause runs
    EXPECT_EQ(Boot(), BootEnd::Stopped);
    EXPECT_EQ(peer.Received(), Hex("55"));
    com.InputLen(0);
    EXPECT_EQ(com.Input(), Hex("A0")) << "the answer was left unread";
    EXPECT_TRUE(view.messages.isEmpty());
}

}  // namespace
}  // namespace velmora::test
