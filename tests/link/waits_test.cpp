#include <gtest/gtest.h>

#include <QCoreApplication>

#include "link/link.h"
#include "support/fake_com.h"
#include "support/manual_timer.h"

namespace velmora {
namespace {

using test::FakeCom;
using test::ManualTimer;

ByteString Hex(const char* hex) {
    return BytesFromHex(QString::fromLatin1(hex));
}

class Waits : public ::testing::Test {
protected:
    void SetUp() override {
        com.CommPort(QStringLiteral("COM1"));
        ASSERT_TRUE(com.PortOpen(true));
    }

    // Runs fn from the event loop, after the events already queued. Work still queued when
    // the test ends goes with its fixture.
    void Post(std::function<void()> fn) {
        QMetaObject::invokeMethod(&com, std::move(fn), Qt::QueuedConnection);
    }

    // The phone answers the next request with these batches, one receive event each.
    void AnswerWith(std::initializer_list<const char*> batches) {
        QList<ByteString> list;
        for (const char* b : batches) {
            list << Hex(b);
        }
        com.onOutput = [this, list](const ByteString&) { DeliverEach(list, 0); };
    }

    void DeliverEach(QList<ByteString> batches, int i) {
        if (i >= batches.size()) {
            return;
        }
        com.Deliver(batches[i]);
        QMetaObject::invokeMethod(
            &com, [this, batches, i] { DeliverEach(batches, i + 1); }, Qt::QueuedConnection);
    }

    WaitEnd Request(int interval_ms, int min_bytes) {
        link.Arm();
        com.Output(Hex("02 01 03 14"));
        return link.AwaitReply(interval_ms, min_bytes);
    }

    FakeCom com;
    ManualTimer timer;
    Link link{com, timer};
};

TEST_F(Waits, CompleteFrameInOneBatchOrOneBytePerEvent) {
    for (auto batches : {std::initializer_list<const char*>{"05 01 04 10"},
                         std::initializer_list<const char*>{"05", "01", "04", "10"}}) {
        AnswerWith(batches);
        EXPECT_EQ(Request(1000, 1), WaitEnd::Reply);
        EXPECT_EQ(link.Reply.Status, kReplyComplete);
        EXPECT_EQ(link.Reply.Kind, 0x05);
        EXPECT_EQ(link.Reply.Length, 1);
        EXPECT_EQ(link.Reply.Cmd, 0x10);
        EXPECT_EQ(link.Reply.Data, Hex("05 01 04 10"));
        EXPECT_EQ(link.TimedOut, kFalse);
        EXPECT_EQ(link.ReadState, 0);
        EXPECT_EQ(com.RThreshold(), 0);
        EXPECT_FALSE(timer.Enabled());
    }
}

// A reply and the timer's event handled in the same pass: the wait ends as the first of
// them says, and a later timer event does not mark the reply as timed out.
TEST_F(Waits, FirstEndingWinsWhenEventsComeTogether) {
    timer.SetAutoFire(true);
    AnswerWith({"05 01 04 10"});
    EXPECT_EQ(Request(1000, 1), WaitEnd::Reply);
    EXPECT_EQ(link.TimedOut, kFalse);
    EXPECT_EQ(link.Reply.Status, kReplyComplete);

    com.onOutput = [this](const ByteString&) { com.Lose(); };
    EXPECT_EQ(Request(1000, 1), WaitEnd::LineLost);
    EXPECT_EQ(link.TimedOut, kFalse);
}

TEST_F(Waits, WrongCheckByteInOneBatchCompletesTheFrame) {
    AnswerWith({"05 01 05 10"});
    EXPECT_EQ(Request(1000, 1), WaitEnd::Reply);
    EXPECT_EQ(link.Reply.Status, kReplyComplete);
}

TEST_F(Waits, WrongCheckByteEndsTheWaitAndTheRestStaysForTheNextReply) {
    AnswerWith({"05 01 05"});
    EXPECT_EQ(Request(1000, 1), WaitEnd::Reply);
    EXPECT_EQ(link.Reply.Status, kReplyBadCheck);
    com.Deliver(Hex("10"));
    QCoreApplication::processEvents();
    EXPECT_EQ(com.InBufferCount(), 1) << "no read while no reply is awaited";

    com.onOutput = nullptr;
    timer.SetAutoFire(true);
    EXPECT_EQ(Request(1000, 1), WaitEnd::TimedOut);
    EXPECT_EQ(link.Reply.Data, Hex("10"));
    EXPECT_EQ(link.Reply.Kind, 0x10);
}

TEST_F(Waits, BytesAfterTheFrameInTheSameBatchAreKept) {
    AnswerWith({"05 01 04 10 FF"});
    EXPECT_EQ(Request(1000, 1), WaitEnd::Reply);
    EXPECT_EQ(link.Reply.Status, kReplyComplete);
    EXPECT_EQ(link.Reply.Data, Hex("05 01 04 10 FF"));
}

TEST_F(Waits, NothingAtAllEndsAtTheTimerWithTheReplyCleared) {
    timer.SetAutoFire(true);
    link.Reply.Data = Hex("AA BB");
    EXPECT_EQ(Request(1000, 5), WaitEnd::TimedOut);
    EXPECT_EQ(link.TimedOut, kTrue);
    EXPECT_EQ(link.Reply, Reply{});
    EXPECT_EQ(timer.ElapsedMs(), 1000);
    EXPECT_EQ(timer.Interval(), 0) << "the timer fires once for each start";
    EXPECT_EQ(link.ReadState, 0);
}

TEST_F(Waits, FewerThanMinBytesAtTheTimerEndTheWait) {
    timer.SetAutoFire(true);
    AnswerWith({"05 00 05"});
    EXPECT_EQ(Request(1000, 5), WaitEnd::TimedOut);
    EXPECT_EQ(link.Reply.Status, kReplyIncomplete);
    EXPECT_EQ(link.Reply.Data, Hex("05 00 05"));

    AnswerWith({"14 07 13 11"});
    EXPECT_EQ(Request(5000, 5), WaitEnd::TimedOut);
    EXPECT_EQ(link.Reply.Data.size(), 4);
    EXPECT_EQ(link.Reply.Status, kReplyIncomplete);
}

// Five bytes of a longer frame when the timer fires: the wait goes on until the frame
// completes.
TEST_F(Waits, MinBytesInWhenTheTimerFiresTheWaitGoesOn) {
    bool stillWaiting = false;
    com.onOutput = [&](const ByteString&) {
        com.Deliver(Hex("14 07 13 11 8F"));
        Post([&] {
            timer.Fire();
            Post([&] {
                stillWaiting = link.InWait() && link.ReadState == 1;
                com.Deliver(Hex("13 2D 00 00 A0"));
            });
        });
    };
    EXPECT_EQ(Request(5000, 5), WaitEnd::Reply);
    EXPECT_TRUE(stillWaiting);
    EXPECT_EQ(link.Reply.Status, kReplyComplete);
    EXPECT_EQ(link.TimedOut, kTrue) << "the timer did fire";
}

// A reply that began but stops arriving: once a further interval passes without a new
// byte the wait ends, and what arrived is judged as it stands.
TEST_F(Waits, StalledReplyEndsAfterAnIntervalWithoutNewBytes) {
    int checks = 0;
    com.onOutput = [&](const ByteString&) {
        com.Deliver(Hex("05 00 05"));
        Post([&] {
            timer.Fire();  // three bytes in: with one required, the wait goes on
            Post([&] {
                checks += link.InWait();
                com.Deliver(Hex("EE"));  // still arriving
                Post([&] {
                    timer.Fire();
                    Post([&] {
                        checks += link.InWait();
                        timer.Fire();  // nothing new since the last firing
                    });
                });
            });
        });
    };
    EXPECT_EQ(Request(1000, 1), WaitEnd::TimedOut);
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(link.Reply.Data, Hex("05 00 05 EE"));
    EXPECT_EQ(link.Reply.Status, kReplyIncomplete);
    EXPECT_EQ(link.TimedOut, kTrue);
    EXPECT_FALSE(link.InWait());
}

// Noise that keeps coming without ever making a frame (Length 0 never completes) cannot
// hold the wait: it ends after a bounded number of intervals.
TEST_F(Waits, ReplyThatTricklesOnWithoutCompletingEndsInBoundedTime) {
    std::function<void()> drip = [&] {
        if (!link.InWait()) {
            return;
        }
        com.Deliver(Hex("EE"));
        Post([&] {
            timer.Fire();
            Post(drip);
        });
    };
    com.onOutput = [&](const ByteString&) {
        com.Deliver(Hex("05 00 05"));
        Post(drip);
    };
    EXPECT_EQ(Request(500, 1), WaitEnd::TimedOut);
    EXPECT_EQ(link.Reply.Status, kReplyIncomplete);
    EXPECT_EQ(timer.Firings(), 5) << "the first interval and four more";
    EXPECT_EQ(link.Reply.Data.size(), 3 + 5);
}

TEST_F(Waits, BytesThatCameBeforeArmingAreDelivered) {
    com.Output(Hex("14 07 13 11 8F 13 2D 00 00 A0"));
    com.Deliver(Hex("14 02 16 11 11"));  // the phone answered before reception was armed
    QCoreApplication::processEvents();
    EXPECT_EQ(link.AwaitReply(5000, 5), WaitEnd::Reply);
    EXPECT_EQ(link.Reply.Data, Hex("14 02 16 11 11"));
}

TEST_F(Waits, NoReadOutsideAWaitOrForOtherEvents) {
    com.RThreshold(1);
    com.Deliver(Hex("05 01 04 10"));
    QCoreApplication::processEvents();
    EXPECT_EQ(com.InBufferCount(), 4) << "ReadState is 0: the bytes stay";
    EXPECT_TRUE(link.Reply.Data.isEmpty());

    // During a wait, bytes wait in the buffer and an event of another kind comes: it reads
    // nothing.
    com.InBufferCount(0);
    timer.SetAutoFire(false);
    com.onOutput = [this](const ByteString&) {
        Post([this] {
            com.Hold(Hex("05 01 04 10"));
            com.RaiseEvent(1001);  // a line error, not a receive event
            Post([this] { timer.Fire(); });
        });
    };
    EXPECT_EQ(Request(1000, 1), WaitEnd::TimedOut);
    EXPECT_TRUE(link.Reply.Data.isEmpty());
    EXPECT_EQ(com.InBufferCount(), 4);
}

TEST_F(Waits, TimedPauseLeavesReceptionAlone) {
    timer.SetAutoFire(true);
    com.onOutput = [this](const ByteString&) { com.Deliver(Hex("55 A0")); };
    com.InputLen(0);
    com.Output(Hex("55"));
    EXPECT_EQ(link.TimedPause(100), WaitEnd::TimedOut);
    EXPECT_EQ(link.TimedOut, kTrue);
    EXPECT_EQ(link.ReadState, 0);
    EXPECT_TRUE(link.Reply.Data.isEmpty());
    EXPECT_EQ(com.Input(), Hex("55 A0"));
    EXPECT_EQ(timer.ElapsedMs(), 100);
}

TEST_F(Waits, LostPortEndsTheWaitAtOnce) {
    com.onOutput = [this](const ByteString&) { com.Lose(); };
    EXPECT_EQ(Request(5000, 5), WaitEnd::LineLost);
    EXPECT_EQ(link.ReadState, 0);
    EXPECT_EQ(timer.Firings(), 0);
    // The port stays lost: later waits do not wait for a reply that cannot come.
    EXPECT_EQ(link.AwaitReply(1000, 1), WaitEnd::LineLost);
    EXPECT_EQ(link.TimedPause(100), WaitEnd::LineLost);
}

TEST_F(Waits, EndingStopsThisWaitAndEveryLaterOne) {
    com.onOutput = [this](const ByteString&) { Post([this] { link.SetEnding(); }); };
    EXPECT_EQ(Request(1000, 1), WaitEnd::Ending);
    EXPECT_TRUE(link.Ending());
    EXPECT_EQ(link.AwaitReply(1000, 1), WaitEnd::Ending);
    EXPECT_EQ(link.TimedPause(100), WaitEnd::Ending);
    EXPECT_EQ(timer.Firings(), 0);
}

}  // namespace
}  // namespace velmora
