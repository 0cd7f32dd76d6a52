#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "link/com.h"
#include "link/link.h"
#include "link/port_names.h"
#include "link/precise_timer.h"
#include "link/requests.h"
#include "support/pty_peer.h"

namespace velmora {
namespace {

using test::PtyPeer;

ByteString Hex(const char* hex) {
    return BytesFromHex(QString::fromLatin1(hex));
}

ByteString AllByteValues() {
    ByteString all;
    for (int i = 0; i < 256; ++i) {
        all.append(static_cast<char>(i));
    }
    return all;
}

class ComOverPty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.IsOpen());
        com.CommPort(peer.SlavePath());
        ASSERT_TRUE(com.Settings(QStringLiteral("57600,n,8,1")));
        ASSERT_TRUE(com.PortOpen(true)) << com.OpenError().toStdString();
    }

    // Lets the event loop take in what the far end sent.
    ByteString InputAfter(int ms) {
        link.TimedPause(ms);
        return com.Input();
    }

    PtyPeer peer;
    Com com;
    PreciseTimer timer;
    Link link{com, timer};
};

TEST_F(ComOverPty, EveryByteValueGoesBothWaysUnchanged) {
    const ByteString all = AllByteValues();
    com.Output(all);
    ASSERT_TRUE(peer.WaitForBytes(all.size(), 2000));
    EXPECT_EQ(peer.Take(), all);

    peer.Write(all);
    ByteString got;
    for (int i = 0; i < 20 && got.size() < all.size(); ++i) {
        got += InputAfter(20);
    }
    EXPECT_EQ(got, all);
}

TEST_F(ComOverPty, FarEndSeesTheLineSpeedInForce) {
    EXPECT_EQ(peer.SlaveBaud(), 57600);
    ASSERT_TRUE(com.PortOpen(false));
    ASSERT_TRUE(com.Settings(QStringLiteral("115200,n,8,1")));
    ASSERT_TRUE(com.PortOpen(true));
    EXPECT_EQ(peer.SlaveBaud(), 115200);
}

TEST_F(ComOverPty, BytesWrittenRightBeforeACloseReachTheFarEnd) {
    com.InputLen(0);
    com.Output(QuitQuery());
    ASSERT_TRUE(com.PortOpen(false));
    EXPECT_FALSE(com.PortOpen());
    ASSERT_TRUE(peer.WaitForBytes(4, 2000));
    EXPECT_EQ(peer.Received(), Hex("0E 01 0F 04"));
}

// The far end may read the last request only after the port has closed; the line must
// still be at the speed the request was written at.
TEST_F(ComOverPty, LineKeepsItsSpeedAfterAClose) {
    ASSERT_TRUE(com.PortOpen(false));
    ASSERT_TRUE(com.Settings(QStringLiteral("115200,n,8,1")));
    ASSERT_TRUE(com.PortOpen(true));
    com.Output(QuitQuery());
    ASSERT_TRUE(com.PortOpen(false));
    EXPECT_EQ(peer.SlaveBaud(), 115200);
}

TEST_F(ComOverPty, ReopenAt115200StartsWithAnEmptyReceiveBuffer) {
    ASSERT_TRUE(com.PortOpen(false));
    peer.Write(Hex("01 02 03"));  // stale bytes while the port is closed
    ASSERT_TRUE(com.Settings(QStringLiteral("115200,n,8,1")));
    ASSERT_TRUE(com.PortOpen(true));
    EXPECT_TRUE(InputAfter(50).isEmpty());
    peer.Write(Hex("AA"));
    EXPECT_EQ(InputAfter(50), Hex("AA"));
}

TEST_F(ComOverPty, InputLenOneTakesOneByteAndLeavesTheRest) {
    peer.Write(Hex("A5 01 02"));
    link.TimedPause(50);
    com.InputLen(1);
    EXPECT_EQ(com.Input(), Hex("A5"));
    com.InputLen(0);
    EXPECT_EQ(com.Input(), Hex("01 02"));
    EXPECT_TRUE(com.Input().isEmpty());
}

TEST_F(ComOverPty, AwaitReplyAssemblesAReplyFromTheLine) {
    QObject::connect(&peer, &PtyPeer::BytesReceived, &peer, [this](const ByteString& b) {
        if (b == InfoQuery()) {
            peer.Write(Hex("02 03 01 14 01 AA"));
        }
    });
    link.Arm();
    com.Output(InfoQuery());
    EXPECT_EQ(link.AwaitReply(1000, 5), WaitEnd::Reply);
    EXPECT_EQ(link.Reply.Data, Hex("02 03 01 14 01 AA"));
    EXPECT_EQ(link.TimedOut, kFalse);
}

TEST_F(ComOverPty, BytesThatCameBeforeArmingAreDelivered) {
    com.Output(WBlockOKQuery(5007));
    peer.Write(Hex("14 02 16 13 13"));
    link.TimedPause(50);  // the bytes are in before reception is armed
    EXPECT_EQ(link.AwaitReply(1000, 5), WaitEnd::Reply);
    EXPECT_EQ(link.Reply.Data, Hex("14 02 16 13 13"));
}

TEST_F(ComOverPty, VanishedDeviceEndsTheWaitOnceAndClosesThePort) {
    QSignalSpy lost(&com, &SerialControl::PortLost);
    link.Arm();
    com.Output(InfoQuery());
    QMetaObject::invokeMethod(
        &peer, [this] { peer.CloseMaster(); }, Qt::QueuedConnection);
    EXPECT_EQ(link.AwaitReply(5000, 5), WaitEnd::LineLost);
    EXPECT_TRUE(com.Lost());
    EXPECT_FALSE(com.PortOpen());
    const QString reason = com.LostReason();
    EXPECT_TRUE(reason.contains(peer.SlavePath())) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QStringLiteral("went away"))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QStringLiteral("unplugged"))) << reason.toStdString();
    // The system's own words come last, in brackets.
    EXPECT_TRUE(reason.endsWith(QLatin1Char(')'))) << reason.toStdString();
    EXPECT_GT(reason.lastIndexOf(QStringLiteral("(System error: ")),
              reason.indexOf(QStringLiteral("press Init")))
        << reason.toStdString();
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(lost.count(), 1);
}

TEST(ComOpen, MissingPortFailsWithAReasonThatNamesIt) {
    Com com;
    com.CommPort(QStringLiteral("/dev/velmora-no-such-port"));
    com.Settings(QStringLiteral("57600,n,8,1"));
    EXPECT_FALSE(com.PortOpen(true));
    EXPECT_FALSE(com.PortOpen());
    EXPECT_TRUE(com.OpenError().contains(QStringLiteral("/dev/velmora-no-such-port")));
    EXPECT_TRUE(com.OpenError().contains(QStringLiteral("does not exist")));
    // It names the ports that do.
    const QStringList present = PresentPortEntries();
    const QString named = present.isEmpty()
                              ? QStringLiteral("No serial port is present now.")
                              : QStringLiteral("Ports present now: %1.").arg(present.join(", "));
    EXPECT_TRUE(com.OpenError().contains(named)) << com.OpenError().toStdString();
}

TEST(ComOpen, PermissionMessageGivesItsReasonOnceAndTheCommandOnALineOfItsOwn) {
    const QString text = NoPermissionText(QStringLiteral("COM1 (/dev/ttyS0)"));
    EXPECT_EQ(text.count(QStringLiteral("permission"), Qt::CaseInsensitive), 1)
        << text.toStdString();
    EXPECT_TRUE(text.split(QLatin1Char('\n')).contains(QString::fromLatin1(kDialoutCommand)))
        << text.toStdString();
}

TEST(ComSettings, ReadsTheLineSettingsTexts) {
    LineSettings s;
    ASSERT_TRUE(ParseLineSettings(QStringLiteral("57600,N,8,1"), s));
    EXPECT_EQ(s.baud, 57600);
    EXPECT_EQ(s.parity, QSerialPort::NoParity);
    ASSERT_TRUE(ParseLineSettings(QStringLiteral("115200,n,8,1"), s));
    EXPECT_EQ(s.baud, 115200);
    EXPECT_EQ(s.dataBits, QSerialPort::Data8);
    EXPECT_EQ(s.stopBits, QSerialPort::OneStop);
    for (const char* bad :
         {"", "57600", "fast,n,8,1", "57600,x,8,1", "57600,n,9,1", "57600,n,8,3"}) {
        EXPECT_FALSE(ParseLineSettings(QString::fromLatin1(bad), s)) << bad;
    }
}

}  // namespace
}  // namespace velmora
