#include <gtest/gtest.h>

#include <QTest>

#include "link/com.h"
#include "link/precise_timer.h"
#include "link/requests.h"
#include "pty_phone.h"
#include "session/boot_image.h"
#include "session/service_session.h"
#include "session_fixture.h"
#include "support/fake_view.h"
#include "support/pty_peer.h"

namespace velmora::test {
namespace {

// Whole sessions over the real serial control and the precise timer, with the phone on
// the far end of a pseudo-terminal: these take real time.
class SessionOverPty : public ::testing::Test {
protected:
    SessionOverPty() {
        phone.block = ContrastBlockOf(45, 27);
        view.onTextChanged = [this] { session.ContrastText_Change(); };
        view.onPortSelected = [this] { session.Combo3_Click(); };
        session.Form_Load();
    }

    // Chooses the pseudo-terminal as the port, as "--port" adds it to the chooser.
    void ChoosePort(const QString& device) {
        view.ports << device;
        view.SelectPort(static_cast<int>(view.ports.size()) - 1);
    }

    PtyPeer peer;
    PtyPhone phone{peer, LoadBootImage()};
    Com com;
    PreciseTimer timer;
    Link link{com, timer};
    FakeView view;
    ServiceSession session{view, link};
};

TEST_F(SessionOverPty, WholeSessionRaisesTheSpeedReadsAndExits) {
    ASSERT_TRUE(peer.IsOpen());
    ChoosePort(peer.SlavePath());
    session.StartButton_Click();

    ASSERT_EQ(view.StatusText(), QStringLiteral("Service mode ready."))
        << view.statusHistory.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(phone.loaderTaken);
    // info and speed at the boot speed, everything after it at 115200.
    ASSERT_GE(phone.speedAt.size(), 5);
    EXPECT_EQ(phone.speedAt.mid(0, 2), (QList<int>{57600, 57600}));
    for (int baud : phone.speedAt.mid(2)) {
        EXPECT_EQ(baud, 115200);
    }
    EXPECT_EQ(peer.SlaveBaud(), 115200);
    EXPECT_EQ(view.ContrastText(), QStringLiteral("27"));
    EXPECT_EQ(session.CurrentBlock().Data, phone.block);
    EXPECT_EQ(session.CurrentBlock().Attr, phone.attr);
    EXPECT_EQ(phone.contrastValues, QList<int>{27});
    EXPECT_TRUE(view.messages.isEmpty());

    const qsizetype before = peer.Received().size();
    session.StartButton_Click();
    // The port was closed right after the quit request; the bytes still reached the phone.
    EXPECT_FALSE(com.PortOpen());
    ASSERT_TRUE(peer.WaitForBytes(before + 4, 2000));
    EXPECT_EQ(peer.Received().mid(before), Hex("0E 01 0F 04"));
    EXPECT_TRUE(phone.quitSeen);
    EXPECT_EQ(view.StatusText(), QStringLiteral("Stopped."));
}

TEST_F(SessionOverPty, MissingPortIsReportedWithItsRemedy) {
    ChoosePort(QStringLiteral("/dev/velmora-no-such-port"));
    session.StartButton_Click();
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(view.messages[0].text.contains(QStringLiteral("does not exist")))
        << view.messages[0].text.toStdString();
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(view.StatusText(), QStringLiteral("Stopped."));
    EXPECT_TRUE(view.IsEnabled(Control::Combo3));
}

TEST_F(SessionOverPty, PhoneThatGoesAwayEndsTheReadySessionWithOneMessage) {
    ASSERT_TRUE(peer.IsOpen());
    ChoosePort(peer.SlavePath());
    session.StartButton_Click();
    ASSERT_EQ(view.StartCaption(), QStringLiteral("Exit"));
    peer.CloseMaster();
    // A live command finds the line gone.
    view.Type(QStringLiteral("30"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.messages.isEmpty(); }, 3000));
    QTest::qWait(50);
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(view.messages[0].text.contains(QStringLiteral("went away")))
        << view.messages[0].text.toStdString();
    EXPECT_EQ(view.StatusText(), QStringLiteral("Stopped."));
    EXPECT_EQ(view.StartCaption(), QStringLiteral("Init"));
    EXPECT_FALSE(com.PortOpen());
}

}  // namespace
}  // namespace velmora::test
