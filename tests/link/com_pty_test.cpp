#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "link/com.h"
#include "link/link.h"
#include "link/port_names.h"
#include "link/precise_timer.h"
#include "support/await.h"
#include "support/hex.h"
#include "support/pty_peer.h"

namespace velmora {
namespace {

using test::Await;
using test::Hex;
using test::PtyPeer;
using test::RunUntil;

const ByteString kInfoRequest = Hex("02 01 03 14");
const ByteString kQuitRequest = Hex("0E 01 0F 04");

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

    // Lets the event loop take in bytes from the far end until n wait in the receive buffer.
    bool Buffered(int n) {
        return RunUntil([&] { return com.InBufferCount() >= n; });
    }

    Heard Wait(int interval_ms, int min_bytes) {
        return Await(link.AwaitReply(interval_ms, min_bytes))
            .value_or(Heard{WaitEnd::Ending, {}, false});
    }

    PtyPeer peer;
    Com com;
    PreciseTimer timer;
    Link link{com, timer};
};

TEST_F(ComOverPty, EveryByteValueGoesBothWaysUnchanged) {
    const ByteString all = AllByteValues();
    com.Output(all);
    ASSERT_TRUE(peer.WaitForBytes(all.size(), test::kTestDeadlineMs));
    EXPECT_EQ(peer.Take(), all);

    peer.Write(all);
    ASSERT_TRUE(Buffered(all.size()));
    com.InputLen(0);
    EXPECT_EQ(com.Input(), all);
}

TEST_F(ComOverPty, FarEndSeesTheLineSpeedInForce) {
    EXPECT_EQ(peer.SlaveBaud(), 57600);
    ASSERT_TRUE(com.PortOpen(false));
    ASSERT_TRUE(com.Settings(QStringLiteral("115200,n,8,1")));
    ASSERT_TRUE(com.PortOpen(true));
    EXPECT_EQ(peer.SlaveBaud(), 115200);
}

TEST_F(ComOverPty, FarEndSeesTheStopBitsInForce) {
    EXPECT_EQ(peer.SlaveStopBits(), 1);
    ASSERT_TRUE(com.PortOpen(false));
    ASSERT_TRUE(com.Settings(QStringLiteral("57600,n,8,2")));
    ASSERT_TRUE(com.PortOpen(true)) << com.OpenError().toStdString();
    EXPECT_EQ(peer.SlaveStopBits(), 2);
}

TEST_F(ComOverPty, BytesWrittenRightBeforeACloseReachTheFarEnd) {
    com.InputLen(0);
    com.Output(kQuitRequest);
    ASSERT_TRUE(com.PortOpen(false));
    EXPECT_FALSE(com.PortOpen());
    ASSERT_TRUE(peer.WaitForBytes(4, test::kTestDeadlineMs));
    EXPECT_EQ(peer.Received(), kQuitRequest);
}

// The far end may read the last request only after the port has closed; the line must
// still be at the speed the request was written at.
TEST_F(ComOverPty, LineKeepsItsSpeedAfterAClose) {
    ASSERT_TRUE(com.PortOpen(false));
    ASSERT_TRUE(com.Settings(QStringLiteral("115200,n,8,1")));
    ASSERT_TRUE(com.PortOpen(true));
    com.Output(kQuitRequest);
    ASSERT_TRUE(com.PortOpen(false));
    EXPECT_EQ(peer.SlaveBaud(), 115200);
}

TEST_F(ComOverPty, ReopenAt115200StartsWithAnEmptyReceiveBuffer) {
    ASSERT_TRUE(com.PortOpen(false));
    peer.Write(Hex("01 02 03"));  // stale bytes while the port is closed
    ASSERT_TRUE(com.Settings(QStringLiteral("115200,n,8,1")));
    ASSERT_TRUE(com.PortOpen(true));
    EXPECT_EQ(com.InBufferCount(), 0);
    peer.Write(Hex("AA"));
    ASSERT_TRUE(Buffered(1));
    com.InputLen(0);
    EXPECT_EQ(com.Input(), Hex("AA")) << "only what came after the opening";
}

TEST_F(ComOverPty, InputLenOneTakesOneByteAndLeavesTheRest) {
    peer.Write(Hex("A5 01 02"));
    ASSERT_TRUE(Buffered(3));
    com.InputLen(1);
    EXPECT_EQ(com.Input(), Hex("A5"));
    com.InputLen(0);
    EXPECT_EQ(com.Input(), Hex("01 02"));
    EXPECT_TRUE(com.Input().isEmpty());
}

TEST_F(ComOverPty, AwaitReplyAssemblesAReplyFromTheLine) {
    QObject::connect(&peer, &PtyPeer::BytesReceived, &peer, [this](const ByteString& b) {
        if (b == kInfoRequest) {
            peer.Write(Hex("02 03 01 14 01 AA"));
        }
    });
    link.Arm();
    com.Output(kInfoRequest);
    const Heard heard = Wait(1000, 5);
    EXPECT_EQ(heard.end, WaitEnd::Reply);
    EXPECT_EQ(heard.reply.Status, ReplyStatus::Complete);
    EXPECT_EQ(heard.reply.Data, Hex("02 03 01 14 01 AA"));
    EXPECT_FALSE(heard.timedOut);
}

TEST_F(ComOverPty, BytesThatCameBeforeArmingAreDelivered) {
    com.Output(kInfoRequest);
    peer.Write(Hex("14 02 16 13 13"));
    ASSERT_TRUE(Buffered(5));  // the bytes are in before reception is armed
    const Heard heard = Wait(1000, 5);
    EXPECT_EQ(heard.end, WaitEnd::Reply);
    EXPECT_EQ(heard.reply.Data, Hex("14 02 16 13 13"));
}

TEST_F(ComOverPty, VanishedDeviceEndsTheWaitOnceAndClosesThePort) {
    QSignalSpy lost(&com, &SerialControl::PortLost);
    link.Arm();
    com.Output(kInfoRequest);
    QMetaObject::invokeMethod(
        &peer, [this] { peer.CloseMaster(); }, Qt::QueuedConnection);
    EXPECT_EQ(Wait(5000, 5).end, WaitEnd::LineLost);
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

// A far end that reads nothing until it is let go, and then reads the master side of its
// pseudo-terminal in a thread of its own, a little at a time: what the program writes
// meanwhile piles up in the port's buffers.
class HeldFarEnd {
public:
    HeldFarEnd() : m_master(m_pty.TakeOverReading()) {
        m_reader = std::thread([this] { Read(); });
    }
    ~HeldFarEnd() { Stop(); }

    bool IsOpen() const { return m_master >= 0; }
    QString SlavePath() const { return m_pty.SlavePath(); }

    void Release() {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

    // Waits until n bytes have been read, or the deadline passes; then stops reading and
    // gives what was read.
    ByteString Collect(qsizetype n, int deadlineMs) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait_for(lock, std::chrono::milliseconds(deadlineMs),
                               [&] { return m_got.size() >= n; });
        }
        Stop();
        return m_got;
    }

private:
    void Stop() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = m_released = true;
            m_changed.notify_all();
        }
        if (m_reader.joinable()) {
            m_reader.join();
        }
    }

    void Read() {
        // Each read takes at most this much, and the reader rests after it: far slower than
        // the pseudo-terminal could go.
        constexpr int kReadBytes = 1024;
        constexpr auto kRest = std::chrono::microseconds(200);
        // How long one look for bytes lasts before the reader checks whether to stop.
        constexpr int kPollMs = 20;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_released; });
        }
        char buf[kReadBytes];
        for (;;) {
            {
                const std::lock_guard lock(m_mutex);
                if (m_stop) {
                    return;
                }
            }
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) <= 0) {
                continue;
            }
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0) {
                return;
            }
            {
                const std::lock_guard lock(m_mutex);
                m_got.append(buf, n);
                m_changed.notify_all();
            }
            std::this_thread::sleep_for(kRest);
        }
    }

    PtyPeer m_pty;
    const int m_master;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    bool m_stop = false;
    ByteString m_got;
};

// The quit request goes out right before the port closes. With many kilobytes still queued
// behind a far end that reads slowly, the close must wait for all of them: the far end gets
// every byte, in order, and the quit request last.
TEST(ComClose, ABacklogAndTheQuitRequestAllReachASlowFarEndBeforeTheClose) {
    // Far more than a pseudo-terminal holds, so most of it waits in the program's buffer.
    constexpr int kBacklogBytes = 256 * 1024;
    HeldFarEnd farEnd;
    ASSERT_TRUE(farEnd.IsOpen());
    Com com;
    com.CommPort(farEnd.SlavePath());
    ASSERT_TRUE(com.Settings(QStringLiteral("57600,n,8,1")));
    ASSERT_TRUE(com.PortOpen(true)) << com.OpenError().toStdString();

    ByteString backlog;
    for (int i = 0; i < kBacklogBytes; ++i) {
        backlog.append(static_cast<char>(i % 251));  // a run that shows a gap or a swap
    }
    com.Output(backlog);
    com.Output(kQuitRequest);
    EXPECT_FALSE(com.Lost()) << com.LostReason().toStdString();
    farEnd.Release();
    ASSERT_TRUE(com.PortOpen(false));
    EXPECT_FALSE(com.PortOpen());

    const ByteString expected = backlog + kQuitRequest;
    const ByteString got = farEnd.Collect(expected.size(), test::kTestDeadlineMs);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected)
        << "the bytes differ from the first at "
        << std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first -
               got.begin();
    EXPECT_TRUE(got.endsWith(kQuitRequest)) << "the quit request comes last";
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

}  // namespace
}  // namespace velmora
