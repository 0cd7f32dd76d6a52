#include <gtest/gtest.h>

#include "form/service_session.h"
#include "link/com.h"
#include "link/precise_timer.h"
#include "support/await.h"
#include "support/fake_view.h"
#include "support/pty_peer.h"
#include "support/scripted_phone.h"
#include "support/session_fixture.h"

namespace velmora::test {
namespace {

// Whole sessions over the real serial control and the precise timer, with the scripted
// phone on the far end of a pseudo-terminal: these take real time.
class SessionOverPty : public ::testing::Test {
protected:
    SessionOverPty() {
        phone.ContrastBlock() = StoredBlock{ContrastBlockOf(45, 27), 0x21};
        view.onTextChanged = [this] { session.ContrastText_Change(); };
        view.onPortSelected = [this] { session.Combo3_Click(); };
        session.Form_Load();
    }

    // Chooses the device as the port, as "--port" adds it to the chooser.
    void ChoosePort(const QString& device) {
        view.ports << device;
        view.SelectPort(static_cast<int>(view.ports.size()) - 1);
    }

    // Does what the user does and lets the session work until it is no longer busy.
    void Act(const std::function<void()>& action) {
        action();
        ASSERT_TRUE(RunUntil([this] { return !session.Busy(); })) << "the session did not settle";
    }

    PtyPeer peer;
    ScriptedPhone phone{peer};
    Com com;
    PreciseTimer timer;
    Link link{com, timer};
    FakeView view;
    ServiceSession session{view, link};
};

TEST_F(SessionOverPty, WholeSessionRaisesTheSpeedReadsAndExits) {
    ASSERT_TRUE(peer.IsOpen());
    ChoosePort(peer.SlavePath());
    Act([this] { session.StartButton_Click(); });

    ASSERT_EQ(view.StatusText(), QStringLiteral("Service mode ready."))
        << view.statusHistory.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(phone.loaderTaken);
    EXPECT_EQ(phone.Names().mid(3), Strings({"info", "speed", "block-info 5007", "chunk 0 30",
                                             "chunk 30 15", "contrast 27"}));
    // The info and speed requests at the boot speed, everything after them at 115200.
    QList<int> bauds;
    for (const Heard& h : phone.Log().mid(3)) {
        bauds << h.baud;
    }
    EXPECT_EQ(bauds, (QList<int>{57600, 57600, 115200, 115200, 115200, 115200}));
    EXPECT_EQ(peer.SlaveBaud(), 115200);
    EXPECT_EQ(view.ContrastText(), QStringLiteral("27"));
    EXPECT_EQ(session.CurrentBlock(), (BlockRecord{5007, ContrastBlockOf(45, 27), 0x21}));
    EXPECT_TRUE(view.messages.isEmpty());

    const qsizetype before = peer.Received().size();
    Act([this] { session.StartButton_Click(); });
    // The port was closed right after the quit request; the bytes still reached the phone.
    EXPECT_FALSE(com.PortOpen());
    ASSERT_TRUE(RunUntil([this] { return phone.quitSeen; }));
    EXPECT_EQ(peer.Received().mid(before), Hex("0E 01 0F 04"));
    EXPECT_EQ(view.StatusText(), QStringLiteral("Stopped."));
}

TEST_F(SessionOverPty, MissingPortIsReportedWithItsRemedy) {
    ChoosePort(QStringLiteral("/dev/velmora-no-such-port"));
    Act([this] { session.StartButton_Click(); });
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(view.messages[0].text.contains(QStringLiteral("does not exist")))
        << view.messages[0].text.toStdString();
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(view.StatusText(), QStringLiteral("Stopped."));
    EXPECT_TRUE(view.IsEnabled(Control::Combo3));
    EXPECT_EQ(view.Focus(), Control::StartButton);
}

TEST_F(SessionOverPty, PhoneThatGoesAwayEndsTheReadySessionWithOneMessage) {
    ASSERT_TRUE(peer.IsOpen());
    ChoosePort(peer.SlavePath());
    Act([this] { session.StartButton_Click(); });
    ASSERT_EQ(view.StartCaption(), QStringLiteral("Exit"));
    peer.CloseMaster();
    // A live command finds the line gone.
    Act([this] { view.Type(QStringLiteral("30")); });
    ASSERT_TRUE(RunUntil([this] { return !view.messages.isEmpty() && !session.Busy(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(view.messages[0].text.contains(QStringLiteral("went away")))
        << view.messages[0].text.toStdString();
    EXPECT_EQ(view.StatusText(), QStringLiteral("Stopped."));
    EXPECT_EQ(view.StartCaption(), QStringLiteral("Init"));
    EXPECT_FALSE(com.PortOpen());
}

}  // namespace
}  // namespace velmora::test
